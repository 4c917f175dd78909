// The top-level widget behind a Qt form, for the backend's own test
// functions. Thread: UI thread only.
#pragma once

#include <QWidget>
#include <string>

#include "backend.h"

namespace kyv::toolkit::qt {

// The form's widget; nullptr for a form of another backend.
QWidget* FormWidget(const detail::FormBackend* form);

// The name of the form's control that has the keyboard focus (or holds the
// widget that has it); empty when none has.
std::string FocusedControlName(const detail::FormBackend* form);

}  // namespace kyv::toolkit::qt
