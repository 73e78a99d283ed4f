// Where the game's files are. A working directory that holds the run-time
// files and can be written is used for everything, reads and writes alike.
// An installed game (started from a folder without them, or from one it may
// not write in, or beside the INSTALLED_FILE of an installer) reads its
// pictures, font and sounds from a read-only data folder found from its
// executable, and keeps the saves, hwconfig.cfg, screenshots and any
// replacement files of the player's in a per-user folder. The platform names
// those folders (see app/platform.h): on Linux and in the browser
// ../share/games/quambrel from the executable's folder and
// $XDG_DATA_HOME/quambrel; on Windows the executable's own folder and the
// Roaming AppData's Quambrel.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define PATH_CAPACITY 4096
#define MARKER_FILE "font.bmp" // present in a working directory that holds the run-time files
// Written by an installer beside the executable: that copy is installed, in
// whatever folder it starts, though its own folder holds the run-time files
// and may be written (a per-user install on Windows).
#define INSTALLED_FILE "installed.txt"

struct FilePlaces {
    int32_t installed;            // 1: data and per-user folders; 0: the working directory
    int32_t can_save;             // 0 when the per-user folder could not be had
    char data_dir[PATH_CAPACITY]; // installed: the read-only run-time files
    char user_dir[PATH_CAPACITY]; // installed: saves, hwconfig.cfg, screenshots, own files
};

extern FilePlaces g_places; // zero (working-directory mode) until find_file_places

// Decides the mode from the working directory and what the platform says of
// the executable's place and the per-user base folder, creates the per-user
// folder when installed and has the platform load it. Reports a folder that
// cannot be created in one stderr line.
void find_file_places();

// The same with every input given: exe_dir is the executable's folder (may be
// null or "" when unknown); user_base the base of per-user folders (null when
// there is none), as platform_user_base_dir names it; folder_writable 0 when
// the working directory cannot be written. Returns g_places.installed.
int decide_file_places(const char *exe_dir, const char *user_base, int folder_writable);

// Path of a read-only run-time file such as "font.bmp" or "texture/1.tga":
// the name itself in working-directory mode; when installed, the player's
// own copy in the per-user folder if there is one, else the data folder's.
// Always fills out (cut to size) and returns it.
const char *run_file_path(const char *name, char *out, size_t size);

// Where the creation of a folder and its missing parents starts: the length
// of the path's leading part that names no folder to be made. That part is a
// drive (C: or C:\ with its separator), a root separator, a network share
// (\\server\share and the separator after it), or a prefix \\?\ or \\.\ before
// a drive, before UNC\server\share or before one other name (a volume). The
// folders to make end at each separator after it and at the path's end; a
// path that is all leading part gives its length. Either separator counts.
size_t dir_walk_start(const char *path);

// Path at which a player file (a save, hwconfig.cfg, a screenshot) is read
// and written; null when installed without a per-user folder, or when the
// path does not fit.
const char *user_file_path(const char *name, char *out, size_t size);
