#pragma once
// std::bit_cast where the standard library has it, otherwise the compiler builtin it is made
// of (libc++ 13, which the web build's compiler ships, lacks it).

#include <bit>
#include <type_traits>

namespace sawline {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

}  // namespace sawline
