# Our own stand-ins for the four ad-network SDKs, the stage they put advertisements on, and the
# automation's "ads" commands. No outside library.
list(APPEND PLATFORM_SOURCES
  src/platform/ads/ad_network.cpp
  src/platform/ads/ad_network_settings.cpp
  src/platform/ads/ad_load_queue.cpp
  src/platform/ads/ad_stage.cpp
  src/platform/ads/ad_stage_snapshot.cpp
  src/platform/ads/ad_overlay_layout.cpp
  src/platform/ads/admob_sdk.cpp
  src/platform/ads/chartboost_sdk.cpp
  src/platform/ads/applovin_sdk.cpp
  src/platform/ads/video_net_sdk.cpp
  src/platform/ads/ad_networks.cpp
  src/platform/app/ads_command.cpp
)
