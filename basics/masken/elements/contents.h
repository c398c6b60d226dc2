// The area contents: the methods and refresh steps of QxDialog for content
// areas, installed into the class when the library loads.
//
//   LoadMLE()            the memo (cargo[1]) shows cMacro's text when it
//                        differs; "&cmd" runs cmd under QxBefehlok first
//   LoadJPG()            "JPGALT": loads the bitmap cargo[1], fits it
//                        (fitPicture) into cargo[5] and paints it through
//                        the presentation space cargo[2] on every paint
//   LoadHTMLViewer([lStart])  the HTML view cargo[1] shows cMacro's value
//                        when it changed (cargo[2]): ".GIF" in a generated
//                        page, ".HTM"/".HTML" read and set as HTML,
//                        "Format nicht..." about:blank, anything else
//                        navigated to.  The value is handed to the view
//                        directly (never spliced into a command text) and
//                        HTML-escaped inside the generated page.
//   HandleDragEnter(aState, oData)   currdata := the dropped file names
//                        (format 15), each resolved through a wildcard
//                        pattern when exactly one file matches
//   _HandleDragDrop(cRubrik, nTabNr, cMacro)  the drop callback
//   HandleDragDrop(aState, oData, cRubrik, nTabNr, oObj, cMacro)  runs
//                        cMacro with the first dropped name as the private
//                        cWert (a value, not text put into the command),
//                        then refreshes the area
//   steps "TASK", "TXCONTROL", "PDFTOOLS" of the area's refresh
#pragma once

#include <string>

namespace qx::elements {

// Text made safe inside an HTML attribute or element: & < > " ' escaped.
std::string htmlEscape(const std::string& text);

}  // namespace qx::elements
