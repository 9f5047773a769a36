#include "platform/machine/machine.hpp"

#include <type_traits>

namespace keluma {
namespace {

// `auto g = m.graphics;` would draw into a copy that nobody sees.
template <typename... Parts>
constexpr bool none_can_be_copied_or_moved = ((!std::is_copy_constructible_v<Parts> &&
                                               !std::is_copy_assignable_v<Parts> &&
                                               !std::is_move_constructible_v<Parts> &&
                                               !std::is_move_assignable_v<Parts>)&&...);

static_assert(none_can_be_copied_or_moved<Machine, Terminal, Clock, Speaker, Keyboard, Graphics,
                                          Console, Random, Files>);

// A machine may live on the stack: its framebuffer does not.
static_assert(sizeof(Graphics) < 1024);
static_assert(sizeof(Machine) < 4096);

}  // namespace
}  // namespace keluma
