#include "QuiventraKit/model/json/ByteSlices.h"

namespace quiventra {

QByteArray ByteSlices::slice(const char* begin, qsizetype size) const {
    // Qt 6 keeps a buffer's header apart from where its bytes begin, so a holder of the same header
    // may begin anywhere inside it; the copy below takes the holder's reference.
    QByteArray::DataPointer part = const_cast<QByteArray&>(m_whole).data_ptr();
    if (!part.isMutable())
        return QByteArray(begin, size);
    part.setBegin(const_cast<char*>(begin));
    part.size = size;
    return QByteArray(std::move(part));
}

} // namespace quiventra
