// SPDX-License-Identifier: MIT
// The forms a long double allows that the software type refuses at compile
// time rather than give another value (docs/library.md): each REFUSED_FORM
// compiles with the hardware format and not with KALMIR_SOFT_EXTENDED.
#include <cmath>
#include <iostream>

#include <kalmir/random/distribution_generators.h>

int refused(kalmir::ExponentialGenerator& generator, bool flag) {
    const kalmir::extended x = generator.next();
#if REFUSED_FORM == 1
    int n = x;  // an implicit conversion to an integer: static_cast<int>(x)
    return n;
#elif REFUSED_FORM == 2
    bool b = x;  // an implicit conversion to bool: static_cast<bool>(x), or a condition
    return b ? 1 : 0;
#elif REFUSED_FORM == 3
    const auto r = flag ? x : 1.0;  // a conditional of two types: widen(1.0)
    return static_cast<int>(r);
#elif REFUSED_FORM == 4
    return static_cast<int>(std::sqrt(x));  // <cmath> of an extended value: std::sqrt(to_double(x))
#elif REFUSED_FORM == 5
    std::cout << x;  // a stream's <<: to_double(x)
    return 0;
#elif REFUSED_FORM == 6
    return static_cast<int>(x + 1.0L);  // arithmetic with a long double
#endif
    return flag ? 1 : 0;
}
