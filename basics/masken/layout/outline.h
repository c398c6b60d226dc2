// The outline of a mask's sections.  Section names are hierarchical: the
// sections after a section A whose names begin with "A-" belong to it
// (A-B, A-B-C ...).  The outline has one block per top-level section; a
// block is an array of the item text of its head, the items of further
// sections of exactly the same name and one nested block per sub-section.
//
// Item text:  ["*"] caption " ->" '"' rubric '"'
// where the caption is the part of the rubric after its last "-"; the "*"
// marks an item whose rubric contains the mark text.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The outline of a mask file (or mask text, as INIRead reads it).
lang::Value MSK2Array(std::string_view cMSKDatei, std::string_view cAufKlappen = {});

// The block whose head is section nStart (1-based) of a section array;
// nStart is left at the first section after the block.
lang::Value MSK2ArrayRubrik(const lang::Value& aProjINI, std::size_t& nStart, std::string_view cAufKlappen = {});

}  // namespace qx
