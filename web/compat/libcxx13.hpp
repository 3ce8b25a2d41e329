// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser build's C++ library (libc++ 13, emscripten 3.1.6) lacks of the C++20 the core
// uses, besides floating-point charconv: std::bit_cast, which libc++ 14 has. The toolchain file
// force-includes this header; the compiler's builtin does the work.
#pragma once

#include <bit>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000 && !defined(__cpp_lib_bit_cast)
_LIBCPP_BEGIN_NAMESPACE_STD
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
_LIBCPP_END_NAMESPACE_STD
#endif
