/* The demo game's executable: a stand-in that only shows the resolution its
   settings file (video.ini beside it) asks for, so a user can see what an
   optimize changed. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    char ini[MAX_PATH];
    char text[256];
    DWORD n = GetModuleFileNameA(NULL, ini, sizeof ini);
    char* slash;
    (void)instance; (void)previous; (void)show;
    if (n == 0 || n >= sizeof ini) return 1;
    slash = strrchr(ini, '\\');
    if (!slash || (size_t)(slash - ini) + sizeof "\\video.ini" > sizeof ini) return 1;
    strcpy(slash, "\\video.ini");
    snprintf(text, sizeof text, "Pantaro Demo would run at %ux%u.\nArguments: %s",
             GetPrivateProfileIntA("Video", "Width", 0, ini),
             GetPrivateProfileIntA("Video", "Height", 0, ini), commandLine);
    MessageBoxA(NULL, text, "Pantaro Demo", MB_OK | MB_ICONINFORMATION);
    return 0;
}
