#pragma once

// The three dialog templates: the About box, the programmer form and the buffer view.

#include "framework/dialog_template.h"

extern const DialogTemplate g_aboutDialog;
extern const DialogTemplate g_formDialog;
extern const DialogTemplate g_bufferViewDialog;
