// Money arithmetic with the interpreter's semantics, in three forms that give
// identical results:
//
//  - IntArithmetic: every amount an int that fits 64 bits. Leaving that range
//    throws NativeOverflow, and the caller continues with ObjectArithmetic.
//  - FloatArithmetic: every amount a float; multipliers stay exact ints.
//  - ObjectArithmetic: the interpreter's own number protocol, for everything
//    else (huge ints, mixed types, other numeric types).
//
// Expressions are evaluated in the interpreter's order: factor * multiplier
// is an int product, then times the base unit.
#pragma once

#include "strategy/rounding.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/frame.hpp"

#include <cstdint>

namespace strategy {

struct NativeOverflow {};

struct IntArithmetic {
    using Money = std::int64_t;
    using Multiplier = std::int64_t;

    static Money add(Money a, Money b)
    {
        Money sum = 0;
        refuse_overflow(__builtin_add_overflow(a, b, &sum));
        return sum;
    }
    static Money subtract(Money a, Money b)
    {
        Money difference = 0;
        refuse_overflow(__builtin_sub_overflow(a, b, &difference));
        return difference;
    }
    static Money multiply(std::int64_t a, std::int64_t b)
    {
        std::int64_t product = 0;
        refuse_overflow(__builtin_mul_overflow(a, b, &product));
        return product;
    }
    static Multiplier times(std::int64_t factor, Multiplier multiplier) { return multiply(factor, multiplier); }
    static Money stake(std::int64_t factor, Multiplier multiplier, Money base)
    {
        return multiply(times(factor, multiplier), base);
    }
    static Money round_cents(Money amount) { return amount; }
    static bool at_least(Money a, Money b) { return a >= b; }
    static bool below(Money a, Money b) { return a < b; }
    static bool above(Money a, Money b) { return a > b; }
    static bool is_zero(Money a) { return a == 0; }

    static Multiplier sum(Multiplier a, Multiplier b) { return add(a, b); }
    static Multiplier multiplier(int value) { return value; }

    static support::Ref to_object(std::int64_t value) { return support::check(PyLong_FromLongLong(value)); }

private:
    static void refuse_overflow(bool overflowed)
    {
        if (overflowed) {
            throw NativeOverflow{};
        }
    }
};

struct FloatArithmetic {
    using Money = double;
    using Multiplier = std::int64_t;

    static Money add(Money a, Money b) { return a + b; }
    static Money subtract(Money a, Money b) { return a - b; }
    static Money stake(std::int64_t factor, Multiplier multiplier, Money base)
    {
        // The int product is converted to float by rounding to nearest, as the interpreter does.
        return static_cast<double>(IntArithmetic::times(factor, multiplier)) * base;
    }
    static Money round_cents(Money amount) { return round_to_cents(amount); }
    static bool at_least(Money a, Money b) { return a >= b; }
    static bool below(Money a, Money b) { return a < b; }
    static bool above(Money a, Money b) { return a > b; }
    static bool is_zero(Money a) { return a == 0.0; }

    static Multiplier sum(Multiplier a, Multiplier b) { return IntArithmetic::add(a, b); }
    static Multiplier multiplier(int value) { return value; }

    static support::Ref to_object(double value) { return support::check(PyFloat_FromDouble(value)); }
    static support::Ref to_object(std::int64_t value) { return IntArithmetic::to_object(value); }
};

struct ObjectArithmetic {
    using Money = support::Ref;
    using Multiplier = support::Ref;
    using Borrowed = support::Borrowed;
    using Ref = support::Ref;

    static Ref add(Borrowed a, Borrowed b) { return support::check(PyNumber_Add(a.get(), b.get())); }
    static Ref subtract(Borrowed a, Borrowed b) { return support::check(PyNumber_Subtract(a.get(), b.get())); }
    static Ref stake(long factor, Borrowed multiplier, Borrowed base)
    {
        const Ref units = support::check(PyNumber_Multiply(small_int(factor).get(), multiplier.get()));
        return support::check(PyNumber_Multiply(units.get(), base.get()));
    }
    // The built-in round taken at load, with two digits.
    static Ref round_cents(Borrowed amount)
    {
        return support::call(support::captured_builtin("round"), amount, small_int(2));
    }
    static bool at_least(Borrowed a, Borrowed b) { return support::compares(a, Py_GE, b); }
    static bool below(Borrowed a, Borrowed b) { return support::compares(a, Py_LT, b); }
    static bool above(Borrowed a, Borrowed b) { return support::compares(a, Py_GT, b); }
    static bool is_zero(Borrowed a) { return support::equal(a, small_int(0)); }

    static Ref sum(Borrowed a, Borrowed b) { return add(a, b); }
    static Ref multiplier(int value) { return small_int(value); }

    static Ref small_int(long value) { return support::check(PyLong_FromLong(value)); }
};

} // namespace strategy
