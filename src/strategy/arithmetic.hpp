// Money arithmetic with the interpreter's semantics, in four forms that give
// identical results:
//
//  - IntArithmetic: every amount an int that fits 64 bits. Leaving that range
//    throws NativeOverflow, and the caller continues with ObjectArithmetic.
//  - FloatArithmetic: every amount a float; multipliers stay exact ints.
//  - MixedArithmetic: ints and floats together, every int within 2^53 of 0.
//    An int leaving that range throws NativeOverflow.
//  - ObjectArithmetic: the interpreter's own number protocol, for everything
//    else (huge ints, bools, subclasses, other numeric types).
//
// A native form takes its amounts only from exact ints and floats that it
// holds exactly (from_object); every other object is left to ObjectArithmetic.
//
// Expressions are evaluated in the interpreter's order: factor * multiplier
// is an int product, then times the base unit.
#pragma once

#include "strategy/rounding.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/compiler.hpp"
#include "support/error.hpp"
#include "support/numbers.hpp"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace strategy {

struct NativeOverflow {};

class ObjectArithmetic;

// Native amounts are plain values: an amount worked out once is the same at
// every use. The interpreter's objects may run code of their own at each operation.
template <class Arithmetic> constexpr bool is_native = !std::is_same_v<Arithmetic, ObjectArithmetic>;

struct IntArithmetic {
    using Money = std::int64_t;
    using Multiplier = std::int64_t;

    static Money add(Money a, Money b)
    {
        Money sum = 0;
        refuse_overflow(support::add_overflows(a, b, sum));
        return sum;
    }
    static Money subtract(Money a, Money b)
    {
        Money difference = 0;
        refuse_overflow(support::subtract_overflows(a, b, difference));
        return difference;
    }
    static Money multiply(std::int64_t a, std::int64_t b)
    {
        std::int64_t product = 0;
        refuse_overflow(support::multiply_overflows(a, b, product));
        return product;
    }
    static Money add_in_place(Money a, Money b) { return add(a, b); }
    static Money stake(std::int64_t factor, Multiplier multiplier, Money base)
    {
        return multiply(multiply(factor, multiplier), base);
    }
    static Money round_cents(Money amount) { return amount; }
    static bool at_least(Money a, Money b) { return a >= b; }
    static bool at_most(Money a, Money b) { return a <= b; }
    static bool below(Money a, Money b) { return a < b; }
    static bool above(Money a, Money b) { return a > b; }
    static bool equal(Money a, Money b) { return a == b; }
    static bool is_zero(Money a) { return a == 0; }

    static Multiplier multiplier(int value) { return value; }

    static bool from_object(support::Borrowed value, Money& amount)
    {
        if (!PyLong_CheckExact(value.get())) {
            return false;
        }
        int overflow = 0;
        amount = PyLong_AsLongLongAndOverflow(value.get(), &overflow);
        return overflow == 0;
    }
    static support::Ref to_object(std::int64_t value) { return support::make_int(value); }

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
    static Multiplier add(Multiplier a, Multiplier b) { return IntArithmetic::add(a, b); }
    static Money subtract(Money a, Money b) { return a - b; }
    static Money add_in_place(Money a, Money b) { return a + b; }
    // An int met by a float is converted by rounding to nearest, as the interpreter does.
    static Money multiply(Multiplier a, Money b) { return static_cast<double>(a) * b; }
    static Money multiply(Money a, Multiplier b) { return a * static_cast<double>(b); }
    static Money stake(std::int64_t factor, Multiplier multiplier, Money base)
    {
        return multiply(IntArithmetic::multiply(factor, multiplier), base);
    }
    static Money round_cents(Money amount) { return round_to_cents(amount); }
    static bool at_least(Money a, Money b) { return a >= b; }
    static bool at_most(Money a, Money b) { return a <= b; }
    static bool below(Money a, Money b) { return a < b; }
    static bool above(Money a, Money b) { return a > b; }
    static bool equal(Money a, Money b) { return a == b; }
    static bool is_zero(Money a) { return a == 0.0; }

    static Multiplier multiplier(int value) { return value; }

    static bool from_object(support::Borrowed value, Money& amount)
    {
        if (!PyFloat_CheckExact(value.get())) {
            return false;
        }
        amount = PyFloat_AS_DOUBLE(value.get());
        return true;
    }
    static support::Ref to_object(double value) { return support::make_float(value); }
    static support::Ref to_object(std::int64_t value) { return support::make_int(value); }
};

// The interpreter turns an int met by a float into the float nearest to it,
// which is the int itself while it is within 2^53 of 0. So with every int in
// that range, each amount can be held as a double that remembers whether it is
// an int: an int with an int is exact int arithmetic, anything with a float is
// float arithmetic on the same doubles, a comparison of an int with a float is
// a comparison of doubles, and round(x, 2) leaves an int as it is.
struct MixedArithmetic {
    struct Money {
        double value;
        bool is_int;
    };
    using Multiplier = std::int64_t;

    // Sums and differences of ints in range cannot overflow 64 bits.
    static Money add(const Money& a, const Money& b)
    {
        if (a.is_int && b.is_int) {
            return whole(whole_of(a) + whole_of(b));
        }
        return fraction(a.value + b.value);
    }
    static Multiplier add(Multiplier a, Multiplier b) { return IntArithmetic::add(a, b); }
    static Money subtract(const Money& a, const Money& b)
    {
        if (a.is_int && b.is_int) {
            return whole(whole_of(a) - whole_of(b));
        }
        return fraction(a.value - b.value);
    }
    static Money add_in_place(const Money& a, const Money& b) { return add(a, b); }
    static Money multiply(Multiplier a, const Money& b)
    {
        if (b.is_int) {
            return whole(IntArithmetic::multiply(a, whole_of(b)));
        }
        return fraction(FloatArithmetic::multiply(a, b.value));
    }
    static Money multiply(const Money& a, Multiplier b)
    {
        if (a.is_int) {
            return whole(IntArithmetic::multiply(whole_of(a), b));
        }
        return fraction(FloatArithmetic::multiply(a.value, b));
    }
    static Money stake(std::int64_t factor, Multiplier multiplier, const Money& base)
    {
        if (base.is_int) {
            return whole(IntArithmetic::stake(factor, multiplier, whole_of(base)));
        }
        return fraction(FloatArithmetic::stake(factor, multiplier, base.value));
    }
    static Money round_cents(const Money& amount)
    {
        return amount.is_int ? amount : fraction(round_to_cents(amount.value));
    }
    static bool at_least(const Money& a, const Money& b) { return a.value >= b.value; }
    static bool at_most(const Money& a, const Money& b) { return a.value <= b.value; }
    static bool below(const Money& a, const Money& b) { return a.value < b.value; }
    static bool above(const Money& a, const Money& b) { return a.value > b.value; }
    static bool equal(const Money& a, const Money& b) { return a.value == b.value; }
    static bool is_zero(const Money& a) { return a.value == 0.0; }

    static Multiplier multiplier(int value) { return value; }

    static bool from_object(support::Borrowed value, Money& amount)
    {
        if (double number = 0.0; FloatArithmetic::from_object(value, number)) {
            amount = fraction(number);
            return true;
        }
        if (std::int64_t number = 0; IntArithmetic::from_object(value, number) && fits(number)) {
            amount = whole(number);
            return true;
        }
        return false;
    }
    static support::Ref to_object(const Money& amount)
    {
        return amount.is_int ? support::make_int(whole_of(amount)) : support::make_float(amount.value);
    }
    static support::Ref to_object(std::int64_t value) { return support::make_int(value); }

private:
    // The largest magnitude of an int held as a double.
    static constexpr std::int64_t int_limit = std::int64_t{1} << 53;

    static bool fits(std::int64_t value) { return value >= -int_limit && value <= int_limit; }

    static Money whole(std::int64_t value)
    {
        if (!fits(value)) {
            throw NativeOverflow{};
        }
        return {static_cast<double>(value), true};
    }
    static Money fraction(double value) { return {value, false}; }
    // Exact: an int's double is a whole number within the range.
    static std::int64_t whole_of(const Money& amount) { return static_cast<std::int64_t>(amount.value); }
};

// Its cent rounding calls the built-in round that the module took at load, so
// it is made from the module of the call it computes for; the other forms'
// operations are all static.
class ObjectArithmetic {
public:
    using Money = support::Ref;
    using Multiplier = support::Ref;
    using Borrowed = support::Borrowed;
    using Ref = support::Ref;

    explicit ObjectArithmetic(Borrowed round) noexcept : round_(round) {}

    static Ref add(Borrowed a, Borrowed b) { return support::check(PyNumber_Add(a.get(), b.get())); }
    static Ref subtract(Borrowed a, Borrowed b) { return support::check(PyNumber_Subtract(a.get(), b.get())); }
    static Ref multiply(Borrowed a, Borrowed b) { return support::check(PyNumber_Multiply(a.get(), b.get())); }
    // `a += b`: a type with its own in-place addition is asked first, as the interpreter does.
    static Ref add_in_place(Borrowed a, Borrowed b) { return support::check(PyNumber_InPlaceAdd(a.get(), b.get())); }
    static Ref stake(std::int64_t factor, Borrowed multiplier, Borrowed base)
    {
        const Ref units = support::check(PyNumber_Multiply(support::make_int(factor).get(), multiplier.get()));
        return support::check(PyNumber_Multiply(units.get(), base.get()));
    }
    // round(amount, 2).
    [[nodiscard]] Ref round_cents(Borrowed amount) const { return support::call(round_, amount, support::make_int(2)); }
    static bool at_least(Borrowed a, Borrowed b) { return support::compares(a, Py_GE, b); }
    static bool below(Borrowed a, Borrowed b) { return support::compares(a, Py_LT, b); }
    static bool above(Borrowed a, Borrowed b) { return support::compares(a, Py_GT, b); }
    static bool at_most(Borrowed a, Borrowed b) { return support::compares(a, Py_LE, b); }
    static bool equal(Borrowed a, Borrowed b) { return support::equal(a, b); }
    static bool is_zero(Borrowed a) { return support::equal(a, support::make_int(0)); }

    static Ref multiplier(int value) { return support::make_int(value); }

    // Every object is its own amount.
    static bool from_object(Borrowed value, Money& amount)
    {
        amount = Ref::own(value);
        return true;
    }
    static Ref to_object(Borrowed value) { return Ref::own(value); }

private:
    Borrowed round_; // kept alive by the load the call holds
};

// Every operation the progression, the stop rule, the refusal's chain and the
// simulator ask of an arithmetic; generic code uses no other.
template <class A>
concept MoneyArithmetic = requires(const A& arithmetic, const typename A::Money& money,
                                   const typename A::Multiplier& multiplier, typename A::Money& held,
                                   support::Borrowed object)
{
    {
        A::add(money, money)
        } -> std::convertible_to<typename A::Money>;
    {
        A::add(multiplier, multiplier)
        } -> std::convertible_to<typename A::Multiplier>;
    {
        A::subtract(money, money)
        } -> std::convertible_to<typename A::Money>;
    {
        A::add_in_place(money, money)
        } -> std::convertible_to<typename A::Money>;
    {
        A::multiply(multiplier, money)
        } -> std::convertible_to<typename A::Money>;
    {
        A::multiply(money, multiplier)
        } -> std::convertible_to<typename A::Money>;
    {
        A::stake(std::int64_t{18}, multiplier, money)
        } -> std::convertible_to<typename A::Money>;
    {
        arithmetic.round_cents(money)
        } -> std::convertible_to<typename A::Money>;
    {
        A::at_least(money, money)
        } -> std::same_as<bool>;
    {
        A::at_most(money, money)
        } -> std::same_as<bool>;
    {
        A::below(money, money)
        } -> std::same_as<bool>;
    {
        A::above(money, money)
        } -> std::same_as<bool>;
    {
        A::equal(money, money)
        } -> std::same_as<bool>;
    {
        A::is_zero(money)
        } -> std::same_as<bool>;
    {
        A::multiplier(1)
        } -> std::convertible_to<typename A::Multiplier>;
    {
        A::from_object(object, held)
        } -> std::same_as<bool>;
    {
        A::to_object(money)
        } -> std::same_as<support::Ref>;
    {
        A::to_object(multiplier)
        } -> std::same_as<support::Ref>;
};

static_assert(MoneyArithmetic<IntArithmetic>);
static_assert(MoneyArithmetic<FloatArithmetic>);
static_assert(MoneyArithmetic<MixedArithmetic>);
static_assert(MoneyArithmetic<ObjectArithmetic>);

} // namespace strategy
