#pragma once

// Hands the check thread the controller's check run and the way to find the
// imposition of a document copy; the entries installed before for the
// severity table and the end notice are kept. Called once at start (and by
// tests that run checks).
void InstallControllerCheckServices();

// The export's source verification, preflight check and check report go
// to the controller; the other export services are kept.
void InstallControllerExportChecks();
