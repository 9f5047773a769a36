#include "platform/machine/random.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace keluma {
namespace {

// Pearson's chi-square statistic of the counts against equal expectations.
double chi_square(const std::vector<int>& counts, int total) {
    const double expected = static_cast<double>(total) / counts.size();
    double sum = 0;
    for (const int count : counts) {
        sum += (count - expected) * (count - expected) / expected;
    }
    return sum;
}

TEST(Random, StaysBelowN) {
    Random random;
    random.RANDOMIZE({12, 0, 0, 0});
    for (const std::uint16_t n : {1, 2, 3, 7, 10, 16, 100, 65535}) {
        std::uint16_t largest = 0;
        for (int i = 0; i < 20000; ++i) {
            largest = std::max(largest, random.RANDOM(n));
        }
        EXPECT_LT(largest, n);
        EXPECT_GE(largest, n - 1 - n / 100) << "n " << n;  // the top values occur too
    }
    EXPECT_EQ(random.RANDOM(0), 0);
}

// Upper 0.1 % points of the chi-square distribution for 15 and 7 degrees of
// freedom: a fair generator stays below them.
struct Buckets {
    std::uint16_t n;
    double limit;
};
constexpr Buckets BUCKETS[] = {{16, 37.7}, {8, 24.3}};

TEST(Random, SuccessiveDrawsAreUniform) {
    for (const Buckets& buckets : BUCKETS) {
        Random random;
        random.RANDOMIZE({12, 34, 56, 78});
        std::vector<int> counts(buckets.n);
        const int draws = 1600 * buckets.n;
        for (int i = 0; i < draws; ++i) {
            ++counts[random.RANDOM(buckets.n)];
        }
        EXPECT_LT(chi_square(counts, draws), buckets.limit) << buckets.n << " buckets";
    }
}

// The game reseeds from the clock before every draw.
TEST(Random, DrawsReseededFromTheTimeOfDayAreUniform) {
    for (const Buckets& buckets : BUCKETS) {
        std::vector<int> counts(buckets.n);
        int draws = 0;
        for (int minute = 0; minute < 3; ++minute) {
            for (int second = 0; second < 60; ++second) {
                for (int hundredth = 0; hundredth < 100; hundredth += 3) {
                    Random random;
                    random.RANDOMIZE({12, minute, second, hundredth});
                    ++counts[random.RANDOM(buckets.n)];
                    ++draws;
                }
            }
        }
        EXPECT_LT(chi_square(counts, draws), buckets.limit) << buckets.n << " buckets";
    }
}

// Recorded runs depend on the exact sequence: seed * 134775813 + 1, scaled
// by n, from a seed of the time's bytes, hours first.
TEST(Random, FollowsTheLinearCongruentialSequence) {
    struct Case {
        TimeOfDay time;
        std::uint16_t n;
        std::vector<int> values;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 100, {0, 3, 86, 20, 27, 67, 31, 16}},
        {{12, 34, 56, 78}, 6, {0, 2, 2, 2, 5, 3, 5, 5}},
    };
    for (const Case& c : cases) {
        Random random;
        random.RANDOMIZE(c.time);
        std::vector<int> values;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            values.push_back(random.RANDOM(c.n));
        }
        EXPECT_EQ(values, c.values) << "n " << c.n;
    }
}

}  // namespace
}  // namespace keluma
