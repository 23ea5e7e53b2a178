# Web requests on libcurl's multi interface, reachability, ping, and the remote configuration.
find_package(CURL REQUIRED)
list(APPEND PLATFORM_SOURCES
  src/platform/net/web_requests.cpp
  src/platform/net/reachability.cpp
  src/platform/net/icmp_pinger.cpp
  src/platform/remoteconfig/remote_config.cpp
)
list(APPEND PLATFORM_LIBS CURL::libcurl)
