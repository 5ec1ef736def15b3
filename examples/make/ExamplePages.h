#pragma once

#include <string>

// Writes the example job's source PDF: pageCount A5 pages with 3 mm bleed
// (MediaBox and BleedBox with the bleed, TrimBox on A5), numbered 1..n in
// strokes. False with the reason when it cannot be written.
bool WriteExamplePages(const std::string& path, int pageCount, std::string& error);
