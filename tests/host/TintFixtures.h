/*
 * Builds the colour space array and the tint functions that plug into it. Each function takes one
 * tint from 0 to 1 and must give as many outputs as the alternate space has components; Calculator
 * and Sampled are fixed at four, which fits DeviceCMYK.
 */
#pragma once
// Spot colours of source files made with qpdf for the colour tests:
// Separation colour spaces with exponential, calculator and sampled tint
// transforms.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

// Four decimals with trailing zeros cut: 0.5 stays 0.5 and 2.0 is written as 2, which lets Sampled
// use this for its whole-number size.
inline QPDFObjectHandle Numbers(const std::vector<double>& values)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (double v : values)
        array.appendItem(QPDFObjectHandle::newReal(v, 4, true));
    return array;
}

inline QPDFObjectHandle Separation(QPDF& pdf, const std::string& ink, QPDFObjectHandle alternate,
                                   QPDFObjectHandle tint)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(QPDFObjectHandle::newName("/Separation"));
    // The slash is added here, so the ink is passed without one.
    array.appendItem(QPDFObjectHandle::newName("/" + ink));
    array.appendItem(alternate);
    array.appendItem(tint);
    return pdf.makeIndirectObject(array);
}

// The alternate space by its name ("/DeviceCMYK").
inline QPDFObjectHandle Separation(QPDF& pdf, const std::string& ink, const char* alternate, QPDFObjectHandle tint)
{
    return Separation(pdf, ink, QPDFObjectHandle::newName(alternate), tint);
}

// With exponent 1 the outputs rise evenly from zero to c1: a tint of 0.5 and c1 {0, 1, 0.5, 0}
// give {0, 0.5, 0.25, 0}. The length of c1 sets the number of outputs.
inline QPDFObjectHandle Exponential(const std::vector<double>& c1)
{
    QPDFObjectHandle f = QPDFObjectHandle::newDictionary();
    f.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
    f.replaceKey("/Domain", Numbers({0, 1}));
    f.replaceKey("/C0", Numbers(std::vector<double>(c1.size(), 0.0)));
    f.replaceKey("/C1", Numbers(c1));
    f.replaceKey("/N", QPDFObjectHandle::newInteger(1));
    return f;
}

// The program brings its own braces and leaves four numbers on the stack, which the range clips to
// 0..1.
inline QPDFObjectHandle Calculator(QPDF& pdf, const std::string& program)
{
    QPDFObjectHandle f = pdf.newStream(program);
    f.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
    f.getDict().replaceKey("/Domain", Numbers({0, 1}));
    f.getDict().replaceKey("/Range", Numbers({0, 1, 0, 1, 0, 1, 0, 1}));
    return f;
}

// Four outputs a sample; size samples of bits each.
inline QPDFObjectHandle Sampled(QPDF& pdf, const std::string& samples, int bits = 8, int size = 2)
{
    // The data must hold size * 4 * bits / 8 bytes: 8 by default, four for tint 0, then four for
    // tint 1.
    QPDFObjectHandle f = pdf.newStream(samples);
    f.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(0));
    f.getDict().replaceKey("/Domain", Numbers({0, 1}));
    f.getDict().replaceKey("/Range", Numbers({0, 1, 0, 1, 0, 1, 0, 1}));
    f.getDict().replaceKey("/Size", Numbers({static_cast<double>(size)}));
    f.getDict().replaceKey("/BitsPerSample", QPDFObjectHandle::newInteger(bits));
    return f;
}
