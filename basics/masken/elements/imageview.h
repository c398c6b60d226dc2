// ImageView: the picture view of "JPG" areas.  A static (type 14) on the
// area's drawing area holding a frame static (type 15) at {2, 2} and, inside
// it at {1, 1}, the canvas the picture is drawn into:
//
//   view  S x S'         frame (S - 4)        canvas (S - 6)
//   +--------------+     +------------+       +----------+
//   | 2 +--------+ |     | 1 +------+ |       | picture, |
//   |   | frame  | |     |   |canvas| |       | centred  |
//
// load(cFile) takes a name holding ".BMP", ".GIF", ".JPG" or ".PNG" (any
// case, anywhere in the name) as a raster picture; ".EMF" and ".MET" are
// vector pictures, which this system cannot read: their load fails (nMode
// 0, nothing drawn).  display(aClip) draws the canvas's outline box and the
// picture fitted with its aspect ratio kept and centred (autoScale), or at
// its natural size; a picture smaller than the canvas grows only when the
// area's cargo[4] (enlarge flag) is true.
//
// Members in declaration order: oFrame, oCanvas, oPS, oBitmap, oMetafile,
// nMode (0 none, 1 bitmap, 2 metafile), oParent, autoScale .T., file "".
#pragma once

#include "platform/gui/controls.h"

namespace qx::elements {

class ImageView : public gui::Static {
 public:
  bool load(const lang::Value& file);
  void display(const lang::Value& clip);
};

const lang::ClassDef& imageViewClass();

// The fitted size of a picture: its frame rectangle's size (grX, grY) scaled
// by the smaller of nX / grX and nY / grY less 0.003 (0.001 below 0.008),
// when that factor is below 1, or when `enlarge` is true.
void fitPicture(double nX, double nY, double& grX, double& grY, bool enlarge);

}  // namespace qx::elements
