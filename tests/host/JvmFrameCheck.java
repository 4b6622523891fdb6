package com.tessurik.plovendraskium;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The library's own frames behind a Java host, through the real library (the
 * host only calls nativeRender):
 * - sound: many short effects over a long run (the home screen's sound
 *   toggle, tapped again and again at about the pace a child taps) never use
 *   up the effect voices, and once the effects are over every voice is back,
 *   as in the desktop runner;
 * - queues: a host that floods the library with calls and touches while the
 *   game is paused finds the first frame after the resume handling only the
 *   newest few;
 * - sessions: host calls made before the first nativeInit, still queued at
 *   nativeShutdown, or made after it never run in a session.
 *
 * Needs SPROUT_FIXED_CLOCK=1; sounds play on OpenAL's null device, which plays
 * them by the wall clock, so the frames of the sound part are paced at 60 per
 * second. Usage: JvmFrameCheck LIBRARY_PATH
 */
public final class JvmFrameCheck {
    private static final int W = 1024, H = 768;
    private static final int TAPS = 48;  // more than the 32 voices
    private static final int QUEUED_HOST_CALLS = 64;  // what waits at most for a frame
    private static final String VIDEO_BOX = "showMessageBox AdColony Video Compelte | AdColony Video Compelte";
    private static int failures = 0;

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: JvmFrameCheck LIBRARY_PATH");
            System.exit(2);
        }
        Path dir = Files.createTempDirectory("jvm-frame-check");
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
        System.out.println(failures == 0 ? "all frame checks passed" : failures + " frame check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void run(RenderThread render) throws InterruptedException {
        // ---- before the first init ----
        onOtherThread(JvmFrameCheck::squeezeAndVideo);
        render.run(() -> GameRenderer.nativeInit(W, H));
        render.frames(3);
        check(unsqueezed(render), "a ScaleMyView before the first init squeezes nothing");
        check(HostRecord.count(VIDEO_BOX) == 0, "an AdColonyVideoShown before the first init shows no box");

        // ---- sound ----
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

        // ---- a flood while paused ----
        render.run(GameRenderer::nativeOnPause);
        int flushes = SharedSettings.flushes();
        onOtherThread(() -> {
            for (int i = 0; i < 5000; i++) NativeBridge.ScaleMyView(Integer.toString(i % 90));  // the last: 49
            for (int i = 0; i < 100000; i++) {
                GameRenderer.nativeTouchesBegin(i % 5, 10, 10);
                GameRenderer.nativeTouchesEnd(i % 5, 10, 10);
            }
            for (int i = 0; i < 100000; i++)
                GameRenderer.nativeTouchesMove(new int[] {7}, new float[] {i % 1000}, new float[] {5});
        });
        render.frames(5);
        check(SharedSettings.flushes() == flushes, "nothing runs while paused");
        render.run(GameRenderer::nativeOnResume);
        render.frames(1);
        int ran = SharedSettings.flushes() - flushes;
        check(ran == QUEUED_HOST_CALLS, "the first frame after the resume runs only the newest "
                + QUEUED_HOST_CALLS + " ScaleMyView calls (ran " + ran + ")");
        check(Float.valueOf(0.51f).equals(SharedSettings.get("Scale_Ratio")),
                "the newest call (49) is the one that counts: " + SharedSettings.get("Scale_Ratio"));
        render.frames(40);
        check(screen(render).contains("\"class\":\"HelloWorld\""), "the game plays on after the flood");

        // ---- the session boundary ----
        onOtherThread(JvmFrameCheck::squeezeAndVideo);  // queued, never taken by a frame
        render.run(GameRenderer::nativeShutdown);
        onOtherThread(JvmFrameCheck::squeezeAndVideo);  // between the sessions
        render.run(() -> GameRenderer.nativeInit(W, H));
        render.frames(40);
        check(screen(render).contains("\"class\":\"SplashActivity\""), "the new session starts at the splash");
        check(unsqueezed(render), "ScaleMyView(\"50\") sent around the shutdown does not squeeze the next session");
        check(Float.valueOf(1.0f).equals(SharedSettings.get("Scale_Ratio")),
                "the new session's launch value of Scale_Ratio stands: " + SharedSettings.get("Scale_Ratio"));
        check(HostRecord.count(VIDEO_BOX) == 0, "AdColonyVideoShown sent around the shutdown shows no box");

        // ---- inside the session the same calls run ----
        onOtherThread(JvmFrameCheck::squeezeAndVideo);
        render.frames(40);
        check(!unsqueezed(render), "inside a session ScaleMyView squeezes the screen");
        check(HostRecord.count(VIDEO_BOX) == 1, "inside a session AdColonyVideoShown shows its box");
    }

    private static void squeezeAndVideo() {
        NativeBridge.ScaleMyView("50");
        NativeBridge.AdColonyVideoShown();
    }

    private static boolean unsqueezed(RenderThread render) {
        String state = screen(render);
        int at = state.indexOf("\"scene\":");
        return at >= 0 && state.substring(at).contains("\"scale\":[1,1]");
    }

    private static int voices(RenderThread render) {
        Matcher m = Pattern.compile("\"voices\":(\\d+)").matcher(screen(render));
        return m.find() ? Integer.parseInt(m.group(1)) : -1;
    }

    private static String screen(RenderThread render) {
        return render.call(GameRenderer::nativeScreenState);
    }

    private static void onOtherThread(Runnable r) throws InterruptedException {
        Thread t = new Thread(r, "host callbacks");
        t.start();
        t.join();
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
