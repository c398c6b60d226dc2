// What the files of the push-button menu share inside the folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "basics/masken/forms/objekt.h"
#include "basics/masken/knopfmenue/knopfmenue.h"
#include "platform/gui/part.h"
#include "platform/lang/value.h"

namespace qx::knopfmenue {

namespace obj = forms::obj;

// Key codes the menu tests.
inline constexpr long long kEnter = 13, kTab = 9, kEsc = 27, kSpace = 32, kShiftTab = 131081;
inline constexpr long long kPgUp = 65569, kPgDn = 65570, kLeft = 65573, kUp = 65574, kRight = 65575, kDown = 65576;
inline constexpr long long kCtrlUp = 589862, kCtrlDown = 589864, kF1 = 65648, kAltA = 327745;
// The menu's own command codes.
inline constexpr long long kSwipe = -100, kPageBack = -101, kPageForward = -102, kFirstPage = -103, kLastButton = -104;

std::string textOf(const Value& v);
// The elements of an array value as a copy (none for any other value).
inline std::vector<Value> itemsOf(const Value& v) { return v.isArray() ? v.arr().items : std::vector<Value>(); }
double numOf(const Value& v, double d);
bool beginsWith(std::string_view s, std::string_view w);
// The value of an expression text; nil for an empty text or no text.
Value evalText(const Value& t);
// The children of a part as values, in order.
Value childrenOf(const Value& part);
gui::Rect rectOf(const Value& part);
// The form of the element: its controller's oProjekt, else the running one.
Value formOf(const EmaskMenu& m);
// A key of the element's own mask section, raw and turned into a value
// with the key-name expansion (PROJEKT_keyboard).
Value sectionValue(const EmaskMenu& m, const char* key);
// Projekt_OrdneElementeNeu on the parent; *across gets the buttons per row.
bool arrange(const Value& parent, const char* para, const Value& list, Value* across);
// Projekt_CopyCreate of kind 3 (wrapping rows, counted) with a template.
Value copyCreate(const std::string& definition, const Value& size, const Value& parent, const Value& templ);

// Posts a key to the focused element (QxProjekt_PostAppEvent); `textCodes`
// lets the codes -1 to -4 scroll and zoom the text control.
void postAppEvent(const Value& event, const Value& key, const Value& focus, const Value& target, bool textCodes);

}  // namespace qx::knopfmenue
