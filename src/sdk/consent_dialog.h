#pragma once
// The consent module's form as the player sees it: a dialog over the whole game with a title, a short
// text, ACCEPT, DECLINE and a link to the privacy details. Laid out here, once, for the window that
// draws it and for the presses that answer it. Rectangles are screen pixels from the bottom left.
#include "platform/ui.h"

namespace kr {

struct ConsentDialogLayout {
    Rect panel;
    Rect title;
    Rect text;
    Rect details;
    Rect decline;
    Rect accept;
};

namespace consent_dialog {
inline constexpr const char* kTitle = "Personalised ads";
inline constexpr const char* kText =
    "Kennel Run and its advertising partners would like to use your device's advertising identifier to "
    "show you ads that suit you. If you decline, you still see ads, but they are not personalised.";
inline constexpr const char* kAccept = "ACCEPT";
inline constexpr const char* kDecline = "DECLINE";
inline constexpr const char* kDetails = "Privacy details";
}  // namespace consent_dialog

// The dialog on a screen of `width` x `height` pixels: laid out against a 720-pixel-high reference and
// scaled by the height, centred, never wider than the screen less its safe margins.
ConsentDialogLayout LayOutConsentDialog(int width, int height);

enum class ConsentDialogPart { None, Accept, Decline, Details };
// What a press at `screen` lands on.
ConsentDialogPart ConsentDialogPartAt(const ConsentDialogLayout& layout, Vec2 screen);

}  // namespace kr
