#pragma once
// The coroutine library under one name, stuntline::coro: the standard <coroutine> where the
// library has it, <experimental/coroutine> in the older libc++ the web build ships with.

#if __has_include(<coroutine>)
#include <coroutine>
namespace stuntline::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace stuntline::coro
#else
#include <experimental/coroutine>
// clang finds the experimental traits itself and says they are going away; they are all there is.
#if defined(__clang__) && __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace stuntline::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace stuntline::coro
#endif
