#pragma once
// Opening a link in the matching app (the store's page, the maker's page). The app provides one
// opener on the engine (engine.provide<LinkOpener>(&opener)); nothing in the game waits for it.
//
// Every opener checks the link first and refuses, with an error line, a link that
//   - does not start with "https://" or with a scheme of the allow list ("market://"),
//   - has nothing after the scheme,
//   - holds a control character (bytes below 0x20, and 0x7f),
//   - is longer than kMaxLinkBytes.
// The allow list comes from the settings ("links.allowedSchemes", a list of "name://" texts).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class Log;
class Settings;

class LinkOpener {
  public:
    static constexpr size_t kMaxLinkBytes = 2048;

    virtual ~LinkOpener() = default;
    // True when the link was handed on; false when it was refused or could not be handed on.
    virtual bool open(const std::string& url) = 0;
};

// Why `url` may not be opened, or empty when it may. `allowedSchemes` holds "name://" texts;
// schemes compare without regard to case.
std::string linkRefusal(std::string_view url, const std::vector<std::string>& allowedSchemes);

// "links.allowedSchemes" from the settings. Entries that are not a "name://" text are left out,
// each with an error line.
std::vector<std::string> allowedLinkSchemes(const Settings& settings, Log& log);

// The desktop build: hands the link to xdg-open, as one argument of its own, and does not wait
// for it. Finished children are reaped, without waiting, on each later open and at destruction.
class SystemLinkOpener final : public LinkOpener {
  public:
    // Starts argv[0] (looked up in PATH) with `argv`, without a shell. Returns the child's process
    // id to reap later, 0 when there is nothing to reap, or a negative errno when it could not
    // start. Tests pass their own so that no process is started.
    using Launcher = std::function<long(const std::vector<std::string>& argv)>;

    SystemLinkOpener(Log& log, std::vector<std::string> allowedSchemes, Launcher launcher = spawnProcess);
    ~SystemLinkOpener() override;
    SystemLinkOpener(const SystemLinkOpener&) = delete;
    SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

    bool open(const std::string& url) override;

    // posix_spawnp with the environment of this process.
    static long spawnProcess(const std::vector<std::string>& argv);

  private:
    void reapFinished();

    Log& log_;
    std::vector<std::string> allowed_;
    Launcher launcher_;
    std::vector<long> children_;
};

// Headless runs: the same checks, then an information line "open link: <url>"; opens nothing.
class LoggingLinkOpener final : public LinkOpener {
  public:
    explicit LoggingLinkOpener(Log& log, std::vector<std::string> allowedSchemes = {})
        : log_(log), allowed_(std::move(allowedSchemes)) {}
    bool open(const std::string& url) override;

  private:
    Log& log_;
    std::vector<std::string> allowed_;
};

} // namespace stuntline
