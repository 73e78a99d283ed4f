# The OpenGL path draws the same pixels with its quads batched into vertex
# arrays as one glBegin/glEnd per quad: the game frame over the full well,
# texts over the title picture, more quads than a batch holds, and an F8
# screenshot taken before the present (tests/render/gl_frames.cpp).
source "$(dirname "$0")/lib.sh"

e2e_begin opengl
# Mesa and SDL keep allocations to the end, as in the game's own runs.
(cd "$E2E_WORK" && ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    "$E2E_BUILD/tests/gl_frames" "$E2E_WORK") >"$E2E_WORK/gl_frames.txt" 2>&1
status=$?
cat "$E2E_WORK/gl_frames.txt"
[ "$status" = 0 ] || e2e_fail "batched OpenGL frames differ (status $status)"
echo "ok"
