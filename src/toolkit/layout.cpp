#include "kyv/toolkit/layout.h"

namespace kyv::toolkit {

const char* EventName(Event event) {
  switch (event) {
    case Event::Create: return "Create";
    case Event::Close: return "Close";
    case Event::Resize: return "Resize";
    case Event::Click: return "Click";
    case Event::Change: return "Change";
  }
  return "?";
}

}  // namespace kyv::toolkit
