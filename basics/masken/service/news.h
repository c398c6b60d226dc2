// News banners: a small frameless window over the title bar of a top-level
// window, one line of text in two mask colours; a click evaluates the
// function text kept in element 1 of the text element's cargo
// {function, background colour, text colour, text}.  The banner's holder
// keeps {banner window, text element} in aBreakingNews: a form window's
// form object (the window has oProjekt), or the window itself when it has
// the member; other windows get no banner.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

Value SetBreakingNews(const Value& oOBJ, const Value& cText, const Value& cFunct, const Value& nColorFG,
                      const Value& nColorBG);
bool SetBreakingNewsCaption(const Value& oStatic, const Value& cText, const Value& nColorBG, const Value& nColorFG);
void SetAllBreakingNews(const Value& cText, const Value& cFunct, const Value& nColorFG, const Value& nColorBG);
void DelBreakingNews(const Value& oOBJ);
void DelAllBreakingNews();

}  // namespace qx::service
