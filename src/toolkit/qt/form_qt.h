// The top-level widget behind a Qt form, for the backend's own test
// functions. Thread: UI thread only.
#pragma once

#include <QWidget>

#include "backend.h"

namespace kyv::toolkit::qt {

// The form's widget; nullptr for a form of another backend.
QWidget* FormWidget(const detail::FormBackend* form);

}  // namespace kyv::toolkit::qt
