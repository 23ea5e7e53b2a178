# Web requests on libcurl's multi interface, reachability, ping, and the remote configuration.
find_package(CURL REQUIRED)
list(APPEND PLATFORM_SOURCES
  src/platform/net/web_requests.cpp
)
list(APPEND PLATFORM_LIBS CURL::libcurl)
