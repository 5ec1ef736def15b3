#pragma once

#include <memory>

#include <expat.h>

struct ExpatParserDeleter
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// One expat parser, freed with its owner.
using ExpatParser = std::unique_ptr<XML_ParserStruct, ExpatParserDeleter>;

// A parser that reads, besides the encodings expat knows (UTF-8, UTF-16,
// US-ASCII, ISO-8859-1), the one-byte encodings whose first 128 codes are
// ASCII (ISO-8859-n, windows-125n), as the toolkit's own XML reader does.
// Any other declared encoding makes the parse fail. Null when expat has no
// memory for a parser.
ExpatParser CreateExpatParser();
