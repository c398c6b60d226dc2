// The PDF viewer component on Qt PDF: a stand-in registered under the
// viewer control's class id, shown by a QPdfView peer.
//
// Properties: "src" (the document, a path of this system), "LayoutMode"
// (0/1 one page at a time, 2 and more continuous), "ViewerOptions" and
// "ZoomFactor" (percent, 0 = fit the width).  Methods: "LoadFile"(cPath)
// (.T. when the file exists; the document opens in the peer) and
// "SetUILanguage"(cLanguage) (kept; Qt's viewer has no texts of its own).
#pragma once

#include <string>

class QWidget;

namespace qx::gui {
class ActiveXHost;
}

namespace qx::gui::qt {

inline constexpr const char* kPdfViewerClsid = "{7C7DAA4A-2407-4974-8F9B-DE7B9E472ACC}";
inline constexpr const char* kPdfViewerProgId = "Gui.PdfViewer";

// Registers the component (when Qt PDF was built in).
void registerPdfViewer();
bool isPdfViewer(const ActiveXHost& host);
// The peer for a viewer host, and showing the host's current properties.
QWidget* makePdfPeer(QWidget* parent);
void refreshPdfPeer(QWidget* peer, ActiveXHost& host);

}  // namespace qx::gui::qt
