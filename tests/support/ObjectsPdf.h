#pragma once

// A PDF file written by hand from its object bodies, for tests whose point is
// one particular object: the bodies are numbered from 1, the first is the
// catalog, and the cross-reference table is worked out as the file is built.
// What the trailer needs beyond its size and root (an /Encrypt, an /ID) is
// passed as it should stand there.

#include <cstdio>
#include <string>
#include <vector>

inline std::string ObjectsPdf(const std::vector<std::string>& objects, const std::string& trailerExtra = {},
                              const char* version = "1.4")
{
    std::string pdf = std::string("%PDF-") + version + "\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets)
    {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" +
           (trailerExtra.empty() ? "" : " " + trailerExtra) + " >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return pdf;
}
