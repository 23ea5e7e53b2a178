/*
 * Connects Chartboost's events to the game: each one becomes a log line, and an interstitial's
 * display, dismissal and close also drive the ad flag and the audio pause. Enabling registers one
 * lambda per event on the engine's SDK and stores an undo closure for each; disabling runs those
 * closures and forgets the SDK. The handlers keep no state of their own, so what they change is
 * limited to what adOnScreen sets.
 */
#include "ads/chartboost_listeners.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "shell/app_controller_vosk.h"

#include <string_view>

namespace stuntline {

namespace {

// Builds a std::string so that the handlers can join the error's name to the rest of the line with
// +.
std::string err(CBImpressionError e) { return std::string(cbImpressionErrorName(e)); }
std::string err(CBClickError e) { return std::string(cbClickErrorName(e)); }

// Subscribes `handler` to `event` and keeps the way back.
template <class Event, class Handler>
void subscribe(Event& event, Handler handler, std::vector<std::function<void()>>& unsubscribers) {
    // The id is what remove needs later, so it is kept in the closure with a reference to the
    // event. That reference holds only as long as the SDK object that owns the event, which is why
    // unsubscribe checks the SDK before running any closure.
    auto id = event.add(std::move(handler));
    unsubscribers.push_back([&event, id] { event.remove(id); });
}

} // namespace

// All the handlers below log through here, so failures too are written at info level.
void ChartBoostListeners::info(const std::string& line) { engine().log().info(line); }

// Sets a state instead of toggling it, so a dismissal and a close reported for the same ad end in
// the same result. The flag changes even when the engine has no audio listener.
void ChartBoostListeners::adOnScreen(bool showing) {
    AppController_Vosk::adShowing = showing;
    if (AudioListener* listener = engine().service<AudioListener>()) listener->setPaused(showing);
}

void ChartBoostListeners::onEnable() {
    // Starts from an empty list, so an enable that follows another without a disable between them
    // does not double the handlers.
    unsubscribe();
    ChartboostSdk* cb = engine().service<ChartboostSdk>();
    // Without a Chartboost service nothing is subscribed, and the next look for one comes with the
    // next enable.
    if (!cb) return;
    // Remembered before the first subscription, so that unsubscribe can tell whether the closures
    // still refer to the engine's current SDK.
    subscribedTo_ = cb;
    auto& u = unsubscribers_;
    using L = const std::string&;
    // The lambdas capture this component by raw pointer, so they must be removed before it goes;
    // onDisable does that.
    subscribe(cb->didFailToLoadInterstitial, [this](L l, CBImpressionError e) { didFailToLoadInterstitial(l, e); }, u);
    subscribe(cb->didDismissInterstitial, [this](L l) { didDismissInterstitial(l); }, u);
    subscribe(cb->didCloseInterstitial, [this](L l) { didCloseInterstitial(l); }, u);
    subscribe(cb->didClickInterstitial, [this](L l) { didClickInterstitial(l); }, u);
    subscribe(cb->didCacheInterstitial, [this](L l) { didCacheInterstitial(l); }, u);
    // The "should display" lambdas must return the handler's result, because that value is the
    // answer the SDK receives.
    subscribe(cb->shouldDisplayInterstitial, [this](L l) { return shouldDisplayInterstitial(l); }, u);
    subscribe(cb->didDisplayInterstitial, [this](L l) { didDisplayInterstitial(l); }, u);
    subscribe(cb->didFailToLoadMoreApps, [this](L l, CBImpressionError e) { didFailToLoadMoreApps(l, e); }, u);
    subscribe(cb->didDismissMoreApps, [this](L l) { didDismissMoreApps(l); }, u);
    subscribe(cb->didCloseMoreApps, [this](L l) { didCloseMoreApps(l); }, u);
    subscribe(cb->didClickMoreApps, [this](L l) { didClickMoreApps(l); }, u);
    subscribe(cb->didCacheMoreApps, [this](L l) { didCacheMoreApps(l); }, u);
    subscribe(cb->shouldDisplayMoreApps, [this](L l) { return shouldDisplayMoreApps(l); }, u);
    subscribe(cb->didDisplayMoreApps, [this](L l) { didDisplayMoreApps(l); }, u);
    subscribe(cb->didFailToRecordClick, [this](L l, CBClickError e) { didFailToRecordClick(l, e); }, u);
    subscribe(cb->didFailToLoadRewardedVideo, [this](L l, CBImpressionError e) { didFailToLoadRewardedVideo(l, e); },
              u);
    subscribe(cb->didDismissRewardedVideo, [this](L l) { didDismissRewardedVideo(l); }, u);
    subscribe(cb->didCloseRewardedVideo, [this](L l) { didCloseRewardedVideo(l); }, u);
    subscribe(cb->didClickRewardedVideo, [this](L l) { didClickRewardedVideo(l); }, u);
    subscribe(cb->didCacheRewardedVideo, [this](L l) { didCacheRewardedVideo(l); }, u);
    subscribe(cb->shouldDisplayRewardedVideo, [this](L l) { return shouldDisplayRewardedVideo(l); }, u);
    subscribe(cb->didCompleteRewardedVideo, [this](L l, int r) { didCompleteRewardedVideo(l, r); }, u);
    subscribe(cb->didDisplayRewardedVideo, [this](L l) { didDisplayRewardedVideo(l); }, u);
    subscribe(cb->didCacheInPlay, [this](L l) { didCacheInPlay(l); }, u);
    subscribe(cb->didFailToLoadInPlay, [this](L l, CBImpressionError e) { didFailToLoadInPlay(l, e); }, u);
    // The one event that carries no location.
    subscribe(cb->didPauseClickForConfirmation, [this] { didPauseClickForConfirmation(); }, u);
}

void ChartBoostListeners::onDisable() { unsubscribe(); }

void ChartBoostListeners::unsubscribe() {
    // The closures refer to events inside the SDK, so they run only if the engine still offers the
    // same one. The stored pointer is compared, not dereferenced, which makes the test possible
    // even after that SDK is gone.
    if (subscribedTo_ && engine().service<ChartboostSdk>() == subscribedTo_)
        for (auto& undo : unsubscribers_) undo();
    // Cleared whether or not the closures ran, so a second call has nothing to undo and stale
    // references are not kept for the next enable.
    unsubscribers_.clear();
    subscribedTo_ = nullptr;
}

// A failed load leaves the flag and the audio alone, since nothing was paused for it.
void ChartBoostListeners::didFailToLoadInterstitial(const std::string& location, CBImpressionError error) {
    info("didFailToLoadInterstitial: " + err(error) + " at location " + location);
}
// Releases the flag and the audio just as the close handler does, so either event is enough to
// bring the sound back.
void ChartBoostListeners::didDismissInterstitial(const std::string& location) {
    info("didDismissInterstitial: " + location);
    adOnScreen(false);
}
void ChartBoostListeners::didCloseInterstitial(const std::string& location) {
    info("didCloseInterstitial: " + location);
    adOnScreen(false);
}
// A click does not resume the audio; that waits for the dismissal or the close.
void ChartBoostListeners::didClickInterstitial(const std::string& location) {
    info("didClickInterstitial: " + location);
}
void ChartBoostListeners::didCacheInterstitial(const std::string& location) {
    info("didCacheInterstitial: " + location);
}
// Agrees for every location. The audio is not paused yet at this point, but only once
// didDisplayInterstitial reports the ad.
bool ChartBoostListeners::shouldDisplayInterstitial(const std::string& location) {
    info("shouldDisplayInterstitial: " + location);
    return true;
}
// The only handler that pauses the audio and raises the flag; the dismissal and close handlers
// undo it.
void ChartBoostListeners::didDisplayInterstitial(const std::string& location) {
    info("didDisplayInterstitial: " + location);
    adOnScreen(true);
}
// This and the other More Apps handlers only log, so that page opening or closing changes neither
// adShowing nor the audio.
void ChartBoostListeners::didFailToLoadMoreApps(const std::string& location, CBImpressionError error) {
    info("didFailToLoadMoreApps: " + err(error) + " at location: " + location);
}
void ChartBoostListeners::didDismissMoreApps(const std::string& location) {
    info("didDismissMoreApps at location: " + location);
}
void ChartBoostListeners::didCloseMoreApps(const std::string& location) {
    info("didCloseMoreApps at location: " + location);
}
void ChartBoostListeners::didClickMoreApps(const std::string& location) {
    info("didClickMoreApps at location: " + location);
}
void ChartBoostListeners::didCacheMoreApps(const std::string& location) {
    info("didCacheMoreApps at location: " + location);
}
bool ChartBoostListeners::shouldDisplayMoreApps(const std::string& location) {
    info("shouldDisplayMoreApps at location: " + location);
    return true;
}
void ChartBoostListeners::didDisplayMoreApps(const std::string& location) {
    info("didDisplayMoreApps: " + location);
}
// Takes a CBClickError, which selects the second err overload; the load failures use the first.
void ChartBoostListeners::didFailToRecordClick(const std::string& location, CBClickError error) {
    info("didFailToRecordClick: " + err(error) + " at location: " + location);
}
void ChartBoostListeners::didFailToLoadRewardedVideo(const std::string& location, CBImpressionError error) {
    info("didFailToLoadRewardedVideo: " + err(error) + " at location " + location);
}
void ChartBoostListeners::didDismissRewardedVideo(const std::string& location) {
    info("didDismissRewardedVideo: " + location);
}
void ChartBoostListeners::didCloseRewardedVideo(const std::string& location) {
    info("didCloseRewardedVideo: " + location);
}
void ChartBoostListeners::didClickRewardedVideo(const std::string& location) {
    info("didClickRewardedVideo: " + location);
}
void ChartBoostListeners::didCacheRewardedVideo(const std::string& location) {
    info("didCacheRewardedVideo: " + location);
}
bool ChartBoostListeners::shouldDisplayRewardedVideo(const std::string& location) {
    info("shouldDisplayRewardedVideo: " + location);
    return true;
}
// The amount goes into the log line and nowhere else: a reward of 5 at "Shop" gives
// "didCompleteRewardedVideo: reward 5 at location Shop".
void ChartBoostListeners::didCompleteRewardedVideo(const std::string& location, int reward) {
    info("didCompleteRewardedVideo: reward " + std::to_string(reward) + " at location " + location);
}
// Unlike an interstitial, a displayed rewarded video does not go through adOnScreen.
void ChartBoostListeners::didDisplayRewardedVideo(const std::string& location) {
    info("didDisplayRewardedVideo: " + location);
}
void ChartBoostListeners::didCacheInPlay(const std::string& location) { info("didCacheInPlay called: " + location); }
void ChartBoostListeners::didFailToLoadInPlay(const std::string& location, CBImpressionError error) {
    info("didFailToLoadInPlay: " + err(error) + " at location: " + location);
}
void ChartBoostListeners::didPauseClickForConfirmation() { info("didPauseClickForConfirmation called"); }

} // namespace stuntline
