/*
 * Checks changed_rows on pairs of framebuffers that differ in at most two pixels. The expected
 * span is half-open: changes in rows 5 and 200 give {5, 201}, covering the untouched rows between
 * them, and equal buffers give {0, 0}.
 */
#include "platform/sdl/changed_rows.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace keluma {
namespace {

// A first_changed of -1 stands for two equal buffers.
struct ChangedRowsCase {
    int first_changed, last_changed;
    RowSpan expected;
};

TEST(ChangedRows, SpanFromTheFirstToTheLastDifferingRow) {
    const ChangedRowsCase cases[] = {
        {-1, -1, {0, 0}},
        {0, 0, {0, 1}},
        {5, 200, {5, 201}},
        {SCREEN_HEIGHT - 1, SCREEN_HEIGHT - 1, {SCREEN_HEIGHT - 1, SCREEN_HEIGHT}},
    };
    for (const ChangedRowsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_changed << " to " << c.last_changed);
        const auto before = std::make_unique<Framebuffer>();
        const auto after = std::make_unique<Framebuffer>();
        if (c.first_changed >= 0) {
            // One pixel at the far end of each row: a whole row is compared.
            (*after)[c.first_changed * SCREEN_WIDTH + SCREEN_WIDTH - 1] = 3;
            (*after)[c.last_changed * SCREEN_WIDTH] = 9;
        }
        EXPECT_EQ(changed_rows(*before, *after), c.expected);
    }
}

}  // namespace
}  // namespace keluma
