#pragma once

#include <QImage>
#include <QSize>

namespace quiventra::HugePageImage {

// An image for a picture a widget keeps (a backdrop, a panel), its pixels not yet set. One of a huge
// page or more has its pixels mapped on their own, on huge pages where the system gives them
// (HugePages): painting it the first time then takes a few page faults instead of one for each
// 4 KiB. The mapping goes with the last copy of the image. A smaller image, or one whose mapping
// fails, is an ordinary one.
QImage make(QSize pixels, QImage::Format format);

} // namespace quiventra::HugePageImage
