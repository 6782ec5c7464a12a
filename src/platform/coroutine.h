#pragma once
// The standard coroutine types under one name for every build: <coroutine> where the standard
// library has it, otherwise the Coroutines TS header it grew from (libc++ 13, which the web
// build's compiler ships), whose types behave the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace sawline::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace sawline::coro
#else
// Clang 14 finds the TS types and warns, for every coroutine in the file, that it will stop
// doing so; this compiler and this library are the pair the web build is pinned to.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
namespace sawline::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace sawline::coro
#endif
