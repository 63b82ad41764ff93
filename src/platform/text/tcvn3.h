#pragma once
// TCVN3 (TCVN 5712:1993, VN3) 8-bit Vietnamese text: the charset of files
// written by older Vietnamese programs. Decoding gives NFC Unicode; encoding
// takes any Unicode text and gives the VN3 bytes.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace tcvn3 {

// VN3 bytes to NFC text. Bytes outside the table pass through as the
// Latin-1 character of the same value, so nothing is lost.
QString decode(QByteArrayView bytes);

// Text to VN3 bytes. VN3 has no capitals with tone marks (the old programs
// drew them with a capital-only font from the lower-case codes): such
// letters become their lower-case code. Latin-1 characters pass through;
// anything else becomes '?'.
QByteArray encode(QStringView text);

// True when every letter of the text has its own VN3 code (encode and
// decode give the text back unchanged).
bool representable(QStringView text);

} // namespace tcvn3
