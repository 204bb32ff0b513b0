#pragma once

#include "QuiventraKit/api/Device.h"

#include <QString>

namespace quiventra {

// What a row of the device list says. Device types match exactly, letter case included; any other
// type, the empty one too, is a generic device.
struct DeviceRowText {
    // "iphone", "laptopcomputer", "globe", "puzzlepiece.extension", "terminal", else "desktopcomputer".
    static QString symbol(const QString& type);
    // "iPhone or iPad", "Mac", "Web vault", "Browser extension", "Command line", else the type
    // unchanged, or "Device" when it is empty.
    static QString typeName(const QString& type);
    // The name as the server has it (spaces kept), or "Unnamed device" when it is empty.
    static QString name(const Device& device);
    // The type name, " · last seen " and the last-seen time as a date (unchanged when it is none).
    static QString details(const Device& device);
};

} // namespace quiventra
