/*
 * Converts a touch's stored window coordinates into a view's, and gives each responder a default
 * that hands touch and shake events one step up the chain. An event a responder does not override
 * travels upward until a responder that does handle it, or stops where nextResponder returns
 * nullptr.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

platform::Point Touch::locationInView(const View* view) const {
  // A null view returns the location as stored, in window coordinates.
  return view ? view->convertPointFromView(location_, window_) : location_;
}

platform::Point Touch::previousLocationInView(const View* view) const {
  return view ? view->convertPointFromView(previousLocation_, window_) : previousLocation_;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

void Responder::motionEnded(const Event& event) {
  if (Responder* next = nextResponder()) next->motionEnded(event);
}

}  // namespace ui
