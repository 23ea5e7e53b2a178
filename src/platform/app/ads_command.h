#pragma once
// The automation driver's "ads" commands, on the engine's AdNetworks:
//   ads fill NETWORK on|off   the network's later loads succeed / fail (NETWORK: admob,
//                             chartboost, applovin, videonet)
//   ads close                 the player closes the advertisement on screen (a video before its
//                             end is skipped)
//   ads finish                the video on screen plays to its end (an interstitial just closes)
//   ads event applovin TEXT   a raw AppLovin event text, as the SDK would send it (quotes around
//                             TEXT are dropped)
// With nothing on screen, close and finish stop the script with exit status 3 (as tap does),
// with a line on `err`; so does any of them when the engine has no ad networks.

#include <ostream>

namespace stuntline {

class AutomationDriver;

void addAdsCommand(AutomationDriver& driver, std::ostream& err);

} // namespace stuntline
