#pragma once
// The ad networks' screen: the advertisement on screen over the game, the banners, and what this
// launch has seen (every advertisement shown, the load requests per network). One per engine, as
// its AdStage service; the four network stand-ins drive it, the renderer draws it last, over
// everything (render/gl/ad_overlay.h), and the window gives it the input while it shows one.
// Main thread only.
//
// A full-screen advertisement is put up by present() and stays until it ends:
//   interstitial  a test creative naming its network; its close button appears kCloseDelay
//                 seconds after it went up; it never ends by itself (closed)
//   video         a player with a progress bar; it ends by itself after its length (finished)
//   rewarded      the same, with a skip button from the start (skipped)
// Time is the unscaled clock: a paused game (time scale 0) still sees its advertisements end,
// and headless runs repeat frame for frame.
// How one ended reaches its network's onEnd in the stage's next poll (the services phase), never
// inside the call that ended it, so the network's events always come after the frame's input.
//
// While a full-screen advertisement is up it takes the window's pointer, touch and keys
// (takesInput): the window queues the presses it takes (takesPress) and Escape as advertisement
// presses instead of the game's input, and the next frame's input phase hands them to
// pointerDown() and backKey() (ad_stage_input.h). A visible banner takes the presses that land on
// it. The automation driver's taps name a button directly and still reach the game.
//
// A visible banner along the top or the bottom edge is an inset of the canvas while it shows
// (CanvasCover, platform/ui/canvas_cover.h): the game's controls lay out clear of its strip. One
// elsewhere (the centre, the middle of a side) floats over the game and keeps no edge.

#include "platform/ads/ad_network.h"
#include "platform/core/platform_service.h"
#include "platform/ui/canvas_cover.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace stuntline {

class Clock;

enum class AdFormat { Interstitial, Video, Rewarded };
// "interstitial", "video", "rewarded"
std::string_view adFormatName(AdFormat format);

// How a full-screen advertisement left the screen.
enum class AdEnd { Closed, Skipped, Finished };
std::string_view adEndName(AdEnd end);

// One advertisement as the record and the dump give it. `placement` is the placement whose caller
// asked for it ("MainMenu", ...), none when it was asked for directly; `location` is the
// Chartboost location, none for the other networks.
struct AdRecord {
    AdNetwork network = AdNetwork::AdMob;
    AdFormat format = AdFormat::Interstitial;
    std::optional<std::string> placement;
    std::optional<std::string> location;
};

// A banner strip: at a named position ("Top", "Bottom", "TopLeft", "TopRight", "BottomLeft",
// "BottomRight", "Center", also "Left" and "Right" for the middle of a side) or, when `offset` is set, with its top left corner that many dp from
// the screen's top left; `sizeDp` of the standard size named `size` (width 0: the full width).
struct AdBanner {
    AdNetwork network = AdNetwork::AdMob;
    std::string position = "Bottom";
    std::optional<glm::vec2> offset;
    std::string size = "Banner";
    glm::vec2 sizeDp{320.0f, 50.0f};
    bool visible = false;
};

class AdStage final : public PlatformService, public CanvasCover {
public:
    static constexpr double kCloseDelay = 2.0;
    static constexpr double kVideoSeconds = 6.0;

    explicit AdStage(const Clock& clock);
    AdStage(const AdStage&) = delete;
    AdStage& operator=(const AdStage&) = delete;

    const Clock& clock() const { return clock_; }

    struct Presentation {
        AdNetwork network = AdNetwork::AdMob;
        AdFormat format = AdFormat::Interstitial;
        std::optional<std::string> location;
        double videoSeconds = kVideoSeconds;
        std::function<void(AdEnd)> onEnd;
    };
    // Puts the advertisement on screen and adds it to shown(), tagged with the current placement.
    // False, changing nothing, while another is on screen.
    bool present(Presentation presentation);

    // What is on screen now.
    struct Showing {
        AdRecord record;
        double shownAt = 0.0;       // unscaled clock
        double videoSeconds = 0.0;  // 0 for an interstitial
        double progress = 0.0;      // of a video, 0..1, as of the last poll
        bool closeAvailable = false; // the close (interstitial) or skip (rewarded) button is there
    };
    const std::optional<Showing>& showing() const { return showing_; }
    const std::vector<AdRecord>& shown() const { return shown_; }
    bool takesInput() const { return showing_.has_value(); }

    // The player closes the advertisement on screen (a video before its end is skipped), or lets
    // the video on screen play to its end (an interstitial just closes). False when nothing is on
    // screen. Neither waits for the close button.
    bool close();
    bool finish();

    // Input from the window, while it counts: a press in canvas coordinates on a canvas of
    // `canvasSize` (its close or skip button, when there, ends the advertisement), and the Escape
    // key (the available button). True when the stage took the input, so the game must not see it.
    bool pointerDown(glm::vec2 canvasPoint, glm::vec2 canvasSize);
    // Whether pointerDown() would take a press there now, changing nothing.
    bool takesPress(glm::vec2 canvasPoint, glm::vec2 canvasSize) const;
    bool backKey();

    // The placement whose caller is asking the networks now; what is presented meanwhile carries
    // it. Callers set it around their network step (PlacementScope) and it is none otherwise.
    void setPlacement(std::optional<std::string> placement) { placement_ = std::move(placement); }
    const std::optional<std::string>& placement() const { return placement_; }
    class PlacementScope {
    public:
        PlacementScope(AdStage& stage, std::string placement) : stage_(stage), previous_(stage.placement()) {
            stage_.setPlacement(std::move(placement));
        }
        ~PlacementScope() { stage_.setPlacement(std::move(previous_)); }
        PlacementScope(const PlacementScope&) = delete;
        PlacementScope& operator=(const PlacementScope&) = delete;

    private:
        AdStage& stage_;
        std::optional<std::string> previous_;
    };

    // Load requests of full-screen advertisements, per network (banners are not counted).
    void countRequest(AdNetwork network) { ++requests_[size_t(network)]; }
    int requests(AdNetwork network) const { return requests_[size_t(network)]; }

    // Banners, in the order they were added; the id stays valid until removed.
    int addBanner(AdBanner banner);
    AdBanner* banner(int id);
    void removeBanner(int id);
    struct BannerEntry {
        int id;
        AdBanner banner;
    };
    const std::vector<BannerEntry>& banners() const { return banners_; }

    // The strips of the visible banners that lie along the top or the bottom edge.
    CanvasInsets coveredEdges(glm::vec2 canvasSize) const override;

    // Advances what is on screen and delivers the endings.
    void poll() override;

private:
    void end(AdEnd how);

    const Clock& clock_;
    std::optional<Showing> showing_;
    std::function<void(AdEnd)> onEnd_;
    struct Ending {
        std::function<void(AdEnd)> onEnd;
        AdEnd how;
    };
    std::vector<Ending> endings_;
    std::vector<AdRecord> shown_;
    std::optional<std::string> placement_;
    std::array<int, kAdNetworks.size()> requests_{};
    std::vector<BannerEntry> banners_;
    int nextBannerId_ = 1;
};

} // namespace stuntline
