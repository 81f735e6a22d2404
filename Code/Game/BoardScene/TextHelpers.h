#pragma once
// Reading a resource file whole and cutting text at a delimiter: the table
// loaders, the text database and the layout readers all go through these.
#include <string>

#include "Data/StringTokenizer.h"

// The whole text of a file on the resource search paths; empty when the file
// is missing, unreadable or empty.
std::string ReadFileToString(const std::string& path);

// Cuts the text at every whole `delimiter`. A text ending in any character of
// the delimiter (or an empty text) gets one empty token at the end. With the
// "\r\n" delimiter, rows whose first column is empty are dropped. With
// `quoted`, a field between double quotes keeps its delimiters; the one
// character after its closing quote is dropped. The tokenizer comes back
// with cursor and limit 0: readers set their range first.
StringTokenizer SplitString(std::string text, std::string delimiter, bool quoted);
