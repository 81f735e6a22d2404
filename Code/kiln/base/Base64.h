#pragma once
// Base64 decoding of the standard alphabet, for image and tile data embedded
// in text files.

namespace kiln {

// Decodes `inLength` bytes of base64 text into a buffer allocated with malloc
// and stored in *out; the caller frees it. Bytes outside the alphabet (line
// breaks, spaces) are skipped, the first "=" ends the text and an incomplete
// group at the end without "=" is dropped. Answers the decoded length; on
// malformed padding or when memory runs out, 0 with *out null.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace kiln
