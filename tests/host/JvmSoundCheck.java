package com.tessurik.plovendraskium;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Sound behind a Java host, through the real library: many short effects over
 * a long run (the home screen's sound toggle, tapped again and again at about
 * the pace a child taps) never use up the effect voices, and once the effects
 * are over every voice is back, as in the desktop runner. The frames are the
 * library's own: the host only calls nativeRender.
 *
 * Needs SPROUT_FIXED_CLOCK=1; sounds play on OpenAL's null device, which plays
 * them by the wall clock, so the frames here are paced at 60 per second.
 * Usage: JvmSoundCheck LIBRARY_PATH
 */
public final class JvmSoundCheck {
    private static final int W = 1024, H = 768;
    private static final int TAPS = 48;  // more than the 32 voices
    private static int failures = 0;

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: JvmSoundCheck LIBRARY_PATH");
            System.exit(2);
        }
        Path dir = Files.createTempDirectory("jvm-sound-check");
        GameActivity.setWritablePath(dir.toString());
        SharedSettings.open(dir.toString());
        System.load(args[0]);
        try (RenderThread render = new RenderThread()) {
            try {
                run(render);
            } finally {
                render.run(GameRenderer::nativeShutdown);
            }
        }
        System.out.println(failures == 0 ? "all sound checks passed" : failures + " sound check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void run(RenderThread render) {
        render.run(() -> GameRenderer.nativeInit(W, H));
        render.frames(2);
        DesktopHost.tap(render, W, H, 538, 203);  // play on the splash
        render.frames(90);                        // the sound button has slid in
        check(screen(render).contains("\"class\":\"HelloWorld\""), "the home screen runs");

        int most = 0;
        for (int i = 0; i < TAPS; i++) {
            DesktopHost.tap(render, W, H, 86, 613);  // the sound toggle: a 0.18 s click each time
            most = Math.max(most, voices(render));
            render.pacedFrames(10);
        }
        check(most > 0, "the clicks took voices while they played (most at once: " + most + ")");
        check(most < 8, "finished clicks gave their voices back while the taps went on (most at once: " + most + ")");
        render.pacedFrames(40);
        check(voices(render) == 0, "every voice is back once the clicks are over: " + voices(render));
    }

    private static String screen(RenderThread render) {
        return render.call(GameRenderer::nativeScreenState);
    }

    private static int voices(RenderThread render) {
        Matcher m = Pattern.compile("\"voices\":(\\d+)").matcher(screen(render));
        return m.find() ? Integer.parseInt(m.group(1)) : -1;
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok: " + what);
        } else {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }
}
