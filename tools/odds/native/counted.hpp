// A double with the number of roundings behind it, for a running error bound.
//
// Every value of the solver is a sum of products of non-negative numbers (or
// of amounts the session itself produced). If each term of such a sum has
// been through at most `rounds` floating-point roundings, each a factor
// (1 + d) with |d| <= 2^-53, the computed value differs from the exact one by
// at most gamma(rounds) times the sum of the terms' magnitudes, where
// gamma(n) = n u / (1 - n u). Counting the roundings as the values are made
// gives a bound that holds for this very chain.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace odds {

struct Counted {
    double value = 0.0;
    std::uint64_t rounds = 0;
    bool empty = true;

    // Adds a term: the first one is copied exactly, each further addition
    // rounds once more on top of the worse of the two histories.
    void add(const Counted& term) noexcept
    {
        if (!term.empty) {
            add(term.value, term.rounds);
        }
    }

    // Adds a term that is there, of `term_rounds` roundings.
    void add(double term, std::uint64_t term_rounds) noexcept
    {
        if (empty) {
            *this = Counted{term, term_rounds, false};
            return;
        }
        value += term;
        rounds = std::max(rounds, term_rounds) + 1;
    }
};

// Flags a product that left the range where rounding is relative: below the
// smallest normal double the error of a product is no longer a factor.
class UnderflowWatch {
public:
    // `weight_rounds` is 1 for a factor that is itself rounded (a spin's
    // probability), 0 for an exact one (an amount of the session).
    Counted scaled(const Counted& x, double factor, std::uint64_t weight_rounds) noexcept
    {
        Counted product{x.value * factor, x.rounds + weight_rounds + 1, x.empty};
        if (x.value != 0.0 && factor != 0.0 && std::fabs(product.value) < DBL_MIN) {
            underflowed_ = true;
        }
        return product;
    }

    [[nodiscard]] bool underflowed() const noexcept { return underflowed_; }

private:
    bool underflowed_ = false;
};

} // namespace odds
