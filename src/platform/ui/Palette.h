#pragma once

#include "platform/ui/Color.h"

// The toolkit's own colours, each written once: what its views and controls show where the app
// sets no colour of its own.
namespace ui::palette {

// The default tint (View::tintColor) and the alert's action titles.
inline constexpr Color systemBlue{0, 0.478, 1, 1};
// Destructive alert actions and swipe actions.
inline constexpr Color systemRed{1, 0.23, 0.19, 1};
// Normal swipe actions and the table's reorder grip.
inline constexpr Color systemGray{0.56, 0.56, 0.58, 1};
// The track of a segmented control and the selection band of a picker.
inline constexpr Color controlFill{0.46, 0.46, 0.5, 0.24};
// Placeholder text and the alert's hairlines.
inline constexpr Color placeholderGray{0.78, 0.78, 0.8, 1};
// Between unselected segments of a segmented control.
inline constexpr Color segmentSeparator{0.6, 0.6, 0.62, 0.4};
// A table row's selected background and its separator line.
inline constexpr Color cellSelectedBackground{0.23, 0.23, 0.24, 1};
inline constexpr Color cellSeparator{0.33, 0.33, 0.35, 1};
// A tab bar's translucent default and its opaque configuration.
inline constexpr Color barBackground{0.97, 0.97, 0.97, 0.94};
inline constexpr Color opaqueBarBackground{0.97, 0.97, 0.97, 1};
// Unselected tab items.
inline constexpr Color unselectedTabItem{0.6, 0.6, 0.6, 1};
// The alert's box.
inline constexpr Color alertBackground{0.95, 0.95, 0.95, 0.97};
// A text field's rounded border and its clear button.
inline constexpr Color textFieldBorder{0.8, 0.8, 0.8, 1};
inline constexpr Color clearButtonFill{0.7, 0.7, 0.72, 1};
// Over the blurred backdrop of the dark blur style.
inline constexpr Color darkBlurTint{0.06, 0.06, 0.06, 0.7};

} // namespace ui::palette
