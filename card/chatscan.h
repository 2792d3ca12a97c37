#pragma once
// The chat scan: captures the chat, learns the host and the player's name from it, takes the
// latest roll report into the roll fields and shows the roll.

namespace hgs {

class CardScreen;
class ChatCapture;
class RollDisplay;
struct CardState;

class ChatScan {
public:
    // How a scan ended.
    enum class End {
        CaptureFailed, // the scratch file failed; the player was told why
        NewHost,       // "registered" was shown
        NoHost,        // "No Host Detected!" was shown
        NoPlayerName,  // silently, before the roll pass
        Complete,      // the roll display ran
    };

    ChatScan(CardState& state, CardScreen& screen, ChatCapture& capture, RollDisplay& display);

    End run();

private:
    CardState& m_state;
    CardScreen& m_screen;
    ChatCapture& m_capture;
    RollDisplay& m_display;
};

} // namespace hgs
