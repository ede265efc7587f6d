#pragma once
// The instruction prompt of the Classic apply screen and the Creative detail screen: an alert
// "How To" that offers the question-and-answer guide, and the push of the guide that the prompt
// and the Settings tab share.

namespace ui {
class ViewController;
}

namespace InstructionPrompt {

// Shows the alert over the screen; "Get" pushes the guide on the screen's navigation controller
// (nothing happens when the screen has gone or has no navigation controller by then).
void showInstructionPrompt(ui::ViewController& screen);

// Pushes the guide ("newbies_list_12_en.xml", titled "Q&A for Tapestra") on the screen's
// navigation controller, animated.
void pushGuide(ui::ViewController& screen);

}  // namespace InstructionPrompt
