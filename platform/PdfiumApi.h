#pragma once

// The few PDFium entry points the engine and the viewer call, declared from the library's
// public C interface. The library is loaded at run time, so these are the
// types of the function pointers that PdfiumLibrary resolves, never linked
// symbols.

#include <cstdint>

extern "C" {

struct PdfiumDocumentHandle;
struct PdfiumPageHandle;
struct PdfiumBitmapHandle;

using FPDF_DOCUMENT = PdfiumDocumentHandle*;
using FPDF_PAGE = PdfiumPageHandle*;
using FPDF_BITMAP = PdfiumBitmapHandle*;
using FPDF_BOOL = int;
using FPDF_DWORD = uint32_t;
using FPDF_BYTESTRING = const char*;

// Custom file access: the library asks for blocks of the file through
// m_GetBlock (non-zero for success), handing m_Param back as its first
// argument.
struct FPDF_FILEACCESS
{
    unsigned long m_FileLen;
    int (*m_GetBlock)(void* param, unsigned long position, unsigned char* buffer, unsigned long size);
    void* m_Param;
};

using FPDF_InitLibrary_t = void (*)();
using FPDF_DestroyLibrary_t = void (*)();
using FPDF_LoadCustomDocument_t = FPDF_DOCUMENT (*)(FPDF_FILEACCESS* access, FPDF_BYTESTRING password);
using FPDF_LoadMemDocument_t = FPDF_DOCUMENT (*)(const void* data, int size, FPDF_BYTESTRING password);
using FPDF_CloseDocument_t = void (*)(FPDF_DOCUMENT document);
using FPDF_GetPageCount_t = int (*)(FPDF_DOCUMENT document);
using FPDF_LoadPage_t = FPDF_PAGE (*)(FPDF_DOCUMENT document, int pageIndex);
using FPDF_ClosePage_t = void (*)(FPDF_PAGE page);
using FPDF_GetPageWidthF_t = float (*)(FPDF_PAGE page);
using FPDF_GetPageHeightF_t = float (*)(FPDF_PAGE page);
using FPDFPage_GetBox_t = FPDF_BOOL (*)(FPDF_PAGE page, float* left, float* bottom, float* right, float* top);
using FPDFPage_SetBox_t = void (*)(FPDF_PAGE page, float left, float bottom, float right, float top);
// alpha 0 gives 4 bytes a pixel in the order blue, green, red, unused.
using FPDFBitmap_Create_t = FPDF_BITMAP (*)(int width, int height, int alpha);
// The colour is 0xAARRGGBB. Some versions return a success flag, others
// nothing; the result is not read.
using FPDFBitmap_FillRect_t = void (*)(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                                       FPDF_DWORD colour);
using FPDFBitmap_GetBuffer_t = void* (*)(FPDF_BITMAP bitmap);
using FPDFBitmap_GetStride_t = int (*)(FPDF_BITMAP bitmap);
using FPDFBitmap_Destroy_t = void (*)(FPDF_BITMAP bitmap);
using FPDF_RenderPageBitmap_t = void (*)(FPDF_BITMAP bitmap, FPDF_PAGE page, int startX, int startY, int sizeX,
                                         int sizeY, int rotate, int flags);
using FPDF_GetLastError_t = unsigned long (*)();
// A matrix (a, b, c, d, e, f) and a rectangle of the library's own.
struct FS_MATRIX
{
    float a, b, c, d, e, f;
};
struct FS_RECTF
{
    float left, top, right, bottom;
};
// Renders with the page's display matrix (its crop box turned by its
// rotation onto a box of its whole-point size, y downwards) followed by
// `matrix`, into the clip rectangle of the bitmap.
using FPDF_RenderPageBitmapWithMatrix_t = void (*)(FPDF_BITMAP bitmap, FPDF_PAGE page, const FS_MATRIX* matrix,
                                                   const FS_RECTF* clipping, int flags);
using FPDF_DeviceToPage_t = FPDF_BOOL (*)(FPDF_PAGE page, int startX, int startY, int sizeX, int sizeY, int rotate,
                                          int deviceX, int deviceY, double* pageX, double* pageY);
}
