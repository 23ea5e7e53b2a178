/*
 * Adds the "ads" verb to the automation driver as a pair of functions. check judges the arguments
 * when the script is loaded, and run acts on the engine's AdNetworks when the line is reached,
 * relying on what check has accepted. From run, an empty result lets the script go on and a number
 * ends it with that exit status.
 */
#include "platform/app/ads_command.h"

#include "platform/ads/ad_networks.h"
#include "platform/app/automation_driver.h"
#include "platform/core/engine.h"

namespace stuntline {

namespace {

// Drops only the outer pair of quotes and leaves backslashes inside as written. A single quote
// character is too short to be a pair and stays.
std::string unquoted(const std::string& w) {
    return w.size() >= 2 && w.front() == '"' && w.back() == '"' ? w.substr(1, w.size() - 2) : w;
}

} // namespace

void addAdsCommand(AutomationDriver& driver, std::ostream& err) {
    AutomationDriver::Command command;
    command.check = [](const std::vector<std::string>& a) -> std::optional<std::string> {
        const std::string usage = "ads takes \"fill NETWORK on|off\", \"close\", \"finish\" or \"event applovin TEXT\"";
        if (a.empty()) return usage;
        if (a[0] == "fill") {
            if (a.size() != 3) return usage;
            if (!adNetworkFromName(a[1]))
                return "ads fill: unknown network \"" + a[1] + "\" (admob, chartboost, applovin, videonet)";
            if (a[2] != "on" && a[2] != "off") return "ads fill: expected \"on\" or \"off\", got \"" + a[2] + "\"";
            return std::nullopt;
        }
        if (a[0] == "close" || a[0] == "finish") return a.size() == 1 ? std::nullopt : std::optional(usage);
        if (a[0] == "event") {
            // The text must be one word, so one with spaces needs quotes in the script.
            if (a.size() != 3) return usage;
            if (a[1] != "applovin") return "ads event: only applovin takes raw events, not \"" + a[1] + "\"";
            return std::nullopt;
        }
        return usage;
    };
    command.run = [&err](Engine& engine, const std::vector<std::string>& a) -> std::optional<int> {
        AdNetworks* ads = engine.service<AdNetworks>();
        if (!ads) {
            err << "ads " << a[0] << ": this run has no ad networks\n";
            return 3;
        }
        if (a[0] == "fill") {
            // The name is dereferenced without a test because check has already refused unknown
            // networks.
            ads->fill(*adNetworkFromName(a[1]), a[2] == "on");
        } else if (a[0] == "event") {
            ads->deliverAppLovinEvent(unquoted(a[2]));
        } else if (!(a[0] == "close" ? ads->close() : ads->finish())) {
            err << "ads " << a[0] << ": no advertisement is on screen\n";
            return 3;
        }
        return std::nullopt;
    };
    driver.addCommand("ads", std::move(command));
}

} // namespace stuntline
