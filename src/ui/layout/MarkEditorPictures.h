#pragma once
// The pictures of the custom-mark editor page, drawn in code at both sizes:
// the confirm button ("IDB_CMOK", pressed "IDB_CMOKD"), the moving toggle
// ("IDB_CMMOVE", "IDB_CMMOVED"), the booklet toggle's pressed and disabled
// forms ("BOOKLETALTERD", "BOOKLETALTERDIS"), the two side-mark outlines
// ("IDB_CM_MARK1", "IDB_CM_MARK2"), the barcode text button ("IDB_EDIBC",
// "IDB_EDIBCD") and the information icon "INFO". The cross and strip
// pictures ("IDB_MARK1" to "IDB_MARK3", "IDB_LISTA1") are entered here only
// when the mark palettes have not entered them. Entering twice is harmless.
void RegisterMarkEditorPictures();
