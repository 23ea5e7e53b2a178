// Must not build: a game component never touches libcurl directly.
#include <curl/curl.h>
