/* The end-to-end test's stand-in for the desktop's compositor, which Wine does not have: Wine's
 * dwmapi takes the program's attributes and pictures and drops them. Built as dwmapi.dll and
 * put beside the program for one run, loaded before Wine's own (WINEDLLOVERRIDES
 * "dwmapi=n,b"), it writes down what the program hands the compositor and does nothing with
 * it: every call it takes, one line each, into calls.log in the folder that DWM_RECORD names,
 * and each picture as a binary PPM beside it (thumbnail-N.ppm, peek-N.ppm).
 *
 *   attribute window=HANDLE id=ATTRIBUTE value=VALUE
 *   thumbnail window=HANDLE size=WxH bits=B section=yes|no alpha=opaque|mixed|unread frame=F picture=FILE
 *   peek window=HANDLE size=WxH bits=B section=... alpha=... frame=F offset=X,Y picture=FILE
 *   invalidate window=HANDLE
 *
 * A picture is written for a 32-bit DIB section alone, its rows in the order of its memory:
 * GetObject gives a section's height as positive whichever way its rows run, so a section of
 * rows from the bottom up shows upside down against the screen.
 *
 * The calls the toolkit makes are taken too, so that the program runs: the blur asked for
 * succeeds and nothing is read back. */
#include <windows.h>
/* This library is the one that defines these functions, not one that imports them. */
#define DWMAPI EXTERN_C HRESULT WINAPI
#define DWMAPI_(type) EXTERN_C type WINAPI
#include <dwmapi.h>
#include <stdio.h>

static CRITICAL_SECTION lock;
static int pictures;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void *reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&lock);
    return TRUE;
}

/* The file NAME in the record's folder, or 0 when DWM_RECORD is not set. */
static int record_path(const char *name, char *path, size_t size)
{
    char folder[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("DWM_RECORD", folder, sizeof folder);
    if (length == 0 || length >= sizeof folder)
        return 0;
    return snprintf(path, size, "%s\\%s", folder, name) < (int)size;
}

static void note(const char *line)
{
    char path[MAX_PATH + 16];
    if (!record_path("calls.log", path, sizeof path))
        return;
    EnterCriticalSection(&lock);
    FILE *log = fopen(path, "ab");  /* lines end in \n alone */
    if (log) {
        fprintf(log, "%s\n", line);
        fclose(log);
    }
    LeaveCriticalSection(&lock);
}

/* What the bitmap is, and its pixels as a PPM named after KIND, into LINE. */
static void describe(const char *kind, HWND window, HBITMAP bitmap, DWORD frame, char *line, size_t size)
{
    DIBSECTION section;
    const int isSection = GetObjectW(bitmap, sizeof section, &section) == (int)sizeof section;
    BITMAP plain;
    if (!isSection && GetObjectW(bitmap, sizeof plain, &plain) == 0) {
        snprintf(line, size, "%s window=%p size=none", kind, (void *)window);
        return;
    }
    const BITMAP *bits = isSection ? &section.dsBm : &plain;
    const long width = bits->bmWidth, height = bits->bmHeight;
    char name[64] = "none", path[MAX_PATH + 64];
    int opaque = -1;  /* unread */
    if (isSection && bits->bmBitsPixel == 32 && bits->bmBits) {
        opaque = 1;
        EnterCriticalSection(&lock);
        snprintf(name, sizeof name, "%s-%d.ppm", kind, ++pictures);
        LeaveCriticalSection(&lock);
        FILE *file = record_path(name, path, sizeof path) ? fopen(path, "wb") : NULL;
        if (file)
            fprintf(file, "P6\n%ld %ld\n255\n", width, height);
        for (long y = 0; y < height; y++) {
            const unsigned char *pixel = (const unsigned char *)bits->bmBits + y * bits->bmWidthBytes;
            for (long x = 0; x < width; x++, pixel += 4) {
                opaque &= pixel[3] == 255;
                const unsigned char rgb[3] = {pixel[2], pixel[1], pixel[0]};
                if (file)
                    fwrite(rgb, 1, 3, file);
            }
        }
        if (file)
            fclose(file);
    }
    snprintf(line, size, "%s window=%p size=%ldx%ld bits=%d section=%s alpha=%s frame=%lu picture=%s", kind,
             (void *)window, width, height, bits->bmBitsPixel, isSection ? "yes" : "no", opaque < 0 ? "unread" : opaque ? "opaque" : "mixed",
             (unsigned long)frame, name);
}

HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    char line[128];
    snprintf(line, sizeof line, "attribute window=%p id=%lu value=%lu", (void *)window, (unsigned long)attribute,
             value && size >= sizeof(DWORD) ? (unsigned long)*(const DWORD *)value : 0ul);
    note(line);
    return S_OK;
}

HRESULT WINAPI DwmGetWindowAttribute(HWND window, DWORD attribute, PVOID value, DWORD size)
{
    (void)window;
    (void)attribute;
    (void)value;
    (void)size;
    return E_NOTIMPL;
}

HRESULT WINAPI DwmEnableBlurBehindWindow(HWND window, const DWM_BLURBEHIND *blur)
{
    (void)window;
    (void)blur;
    return S_OK;
}

HRESULT WINAPI DwmSetIconicThumbnail(HWND window, HBITMAP bitmap, DWORD frame)
{
    char line[512];
    describe("thumbnail", window, bitmap, frame, line, sizeof line);
    note(line);
    return S_OK;
}

HRESULT WINAPI DwmSetIconicLivePreviewBitmap(HWND window, HBITMAP bitmap, POINT *client, DWORD frame)
{
    char line[512], offset[48] = " offset=none";
    describe("peek", window, bitmap, frame, line, sizeof line - sizeof offset);
    if (client)
        snprintf(offset, sizeof offset, " offset=%ld,%ld", client->x, client->y);
    strcat(line, offset);
    note(line);
    return S_OK;
}

HRESULT WINAPI DwmInvalidateIconicBitmaps(HWND window)
{
    char line[64];
    snprintf(line, sizeof line, "invalidate window=%p", (void *)window);
    note(line);
    return S_OK;
}
