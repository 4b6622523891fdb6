package com.tessurik.plovendraskium;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Runs the library inside a real JVM behind the desktop host and checks the
 * contract both ways: the host calls the library saw fit to make, the host's
 * callbacks from other threads, the shared settings store, touches, the back
 * key, pause and resume, a second init, and the message bridge.
 *
 * Needs SPROUT_FIXED_CLOCK=1 (every frame is 1/60 s) and SPROUT_ANALYTICS_ID.
 * Usage: JvmHostCheck LIBRARY_PATH
 */
public final class JvmHostCheck {
    private static final int W = 1280, H = 720;  // not the design size: exact fit stretches
    private static int failures = 0;
    private static RenderThread render;

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: JvmHostCheck LIBRARY_PATH");
            System.exit(2);
        }
        Path dir = Files.createTempDirectory("jvm-host-check");
        GameActivity.setWritablePath(dir.toString());
        // What killed flushes of an earlier run left, and files of others.
        Path stale = dir.resolve("host_settings4711.tmp");
        Path young = dir.resolve("host_settings4712.tmp");
        Path[] others = {dir.resolve("host_settings_notes.tmp"), dir.resolve("host_settings4713.tmp.bak"),
                         dir.resolve("other4714.tmp")};
        for (Path p : new Path[] {stale, young, others[0], others[1], others[2]}) Files.writeString(p, "x");
        java.nio.file.attribute.FileTime hourAgo =
                java.nio.file.attribute.FileTime.fromMillis(System.currentTimeMillis() - 3_600_000L);
        for (Path p : new Path[] {stale, others[0], others[1], others[2]}) Files.setLastModifiedTime(p, hourAgo);
        // What an earlier run left in the host's store.
        SharedSettings.open(dir.toString());
        check(!Files.exists(stale), "a stale temp of a killed flush is removed when the store opens");
        check(Files.exists(young), "a temp younger than a minute (a flush may be at it) is kept");
        for (Path p : others) check(Files.exists(p), "a file the store does not write is kept: " + p.getFileName());
        SharedSettings.putFloat("Scale_Ratio", 0.5f);
        SharedSettings.putBoolean("Ad_Gravity_Bottom", true);
        SharedSettings.flush();
        int flushesBefore = SharedSettings.flushes();

        System.load(args[0]);
        render = new RenderThread();
        try {
            run(flushesBefore, dir);
        } finally {
            render.run(GameRenderer::nativeShutdown);
            render.close();
        }
        System.out.println(failures == 0 ? "all host checks passed" : failures + " host check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void run(int flushesBefore, Path dir) throws Exception {
        render.run(() -> GameRenderer.nativeInit(W, H));

        // ---- launch ----
        check(HostRecord.calls().equals(java.util.Arrays.asList("setTrackerWithTrackingId", "hideMore")),
                "the launch calls the tracker, then the splash hides the more-games button, nothing else: "
                        + HostRecord.calls());
        check(HostRecord.count("hideMore") == 1, "the splash hides the more-games button when it is created");
        check(HostRecord.count("setTrackerWithTrackingId") == 1, "the tracker is registered at launch");
        check(System.getenv("SPROUT_ANALYTICS_ID").equals(Analytics.trackingId()),
                "the tracker gets the configured tracking id");
        check(Float.valueOf(1.0f).equals(SharedSettings.get("Scale_Ratio")), "launch writes Scale_Ratio = 1.0");
        check(Boolean.FALSE.equals(SharedSettings.get("Ad_Gravity_Bottom")), "launch writes Ad_Gravity_Bottom = false");
        check(SharedSettings.flushes() >= flushesBefore + 2, "each launch write is flushed to the host's store");
        render.frames(2);
        check(screen().contains("\"class\":\"SplashActivity\""), "the splash is the first screen");

        // ---- touches on the splash: every tap that ends off play opens the more-apps page ----
        tap(100, 700);
        tap(950, 80);
        check(HostRecord.count("openMoreApps") == 2, "two taps off the play button open the more-apps page twice");
        render.queueEvent(GameRenderer::nativeKeyBack);
        render.frames(1);
        check(HostRecord.count("getInstance") == 1, "the back key on the splash asks the host (getInstance)");

        // ---- callbacks from another thread wait for the next frame ----
        onOtherThread(NativeBridge::isAdColonyAdAvailable);
        check(SharedSettings.get("isAdColonyAdAvailable") == null, "a callback does not run on the host's thread");
        render.frames(1);
        check(Boolean.TRUE.equals(SharedSettings.get("isAdColonyAdAvailable")),
                "isAdColonyAdAvailable stores true in the shared store");
        check(HostRecord.count("showMessageBox AdColony ad Available | AdColony ad Available") == 1,
                "isAdColonyAdAvailable shows its message box");
        onOtherThread(NativeBridge::AdColonyVideoShown);
        render.frames(1);
        check(Boolean.FALSE.equals(SharedSettings.get("isAdColonyAdAvailable")),
                "AdColonyVideoShown stores false in the shared store");
        check(HostRecord.count("showMessageBox AdColony Video Compelte | AdColony Video Compelte") == 1,
                "AdColonyVideoShown shows its message box");

        // ---- the library reads the host's own setting: banner at the bottom ----
        SharedSettings.putBoolean("Ad_Gravity_Bottom", true);
        onOtherThread(() -> NativeBridge.ScaleMyView("88"));
        render.frames(40);
        check(Float.valueOf(0.9f).equals(SharedSettings.get("Scale_Ratio")), "ScaleMyView 88 stores Scale_Ratio 0.9");
        String scene = sceneOf(screen());
        check(scene.contains("\"anchor\":[0.5,1]"), "with the banner at the bottom the scene shrinks towards its top: " + scene);
        check(scene.contains("\"scale\":[1,0.899999976]"), "the splash is squeezed to 0.9: " + scene);

        // ---- play: the home screen ----
        // The splash takes touches in its own space: on the squeezed screen the
        // play button shows at y = 768 - (768 - 203) * 0.9.
        tap(538, 203);
        check(screen().contains("\"class\":\"SplashActivity\""), "play's unsqueezed place is off the squeezed button");
        int callsBefore = HostRecord.calls().size();
        tap(538, 259.5f);
        render.frames(1);
        check(HostRecord.calls().subList(callsBefore, HostRecord.calls().size()).equals(java.util.Arrays.asList("mainScreenTrue")),
                "opening the home screen calls only mainScreenTrue");
        String home = screen();
        check(home.contains("\"class\":\"HelloWorld\""), "a tap on play opens the home screen");
        check(sceneOf(home).contains("\"scale\":[1,1]"), "the new screen starts unsqueezed");
        check(HostRecord.count("mainScreenTrue") == 1, "the home screen tells the host it is showing");
        render.frames(117);
        check(HostRecord.count("showMore") == 0, "the more-games button waits two seconds");
        render.frames(5);
        check(HostRecord.count("showMore") == 1, "two seconds on the home screen show the more-games button");

        // ---- share ----
        tap(100, 400);
        Path picture = dir.resolve("Image_Save.png");
        if (screen().contains("\"surface\":\"none\"")) {
            System.out.println("skip: no GL surface, no share picture");
        } else {
            check(HostRecord.count("SaveImageAndroidJNI Image_Save.png") == 1, "the share sheet gets the picture's name");
            check(Files.isRegularFile(picture) && Files.size(picture) > 1000, "the share picture is in the writable directory");
        }

        // ---- a second init rebuilds drawing only ----
        String before = screen();
        render.run(() -> GameRenderer.nativeInit(W, H));
        render.frames(2);
        check(screen().contains("\"class\":\"HelloWorld\""), "a second init keeps the running screen");
        check(HostRecord.count("hideMore") == 1 && HostRecord.count("setTrackerWithTrackingId") == 1,
                "a second init launches nothing again");
        check(before.length() > 0, "the screen described itself before the second init");

        // ---- pause and resume, on the rendering thread and from another one ----
        String running = fieldOf(screen(), "play_button");
        render.run(GameRenderer::nativeOnPause);
        render.frames(30);
        check(fieldOf(screen(), "play_button").equals(running), "while paused no frame advances the screen");
        onOtherThread(GameRenderer::nativeOnResume);
        render.frames(30);
        check(!fieldOf(screen(), "play_button").equals(running), "after resume (sent from another thread) frames go on");
        onOtherThread(GameRenderer::nativeOnPause);
        render.frames(1);
        String paused = fieldOf(screen(), "play_button");
        render.frames(30);
        check(fieldOf(screen(), "play_button").equals(paused), "a pause sent from another thread stops the frames");
        render.run(GameRenderer::nativeOnResume);
        render.frames(1);

        // ---- patient selection and the host message ----
        tap(880, 494);
        render.frames(1);
        check(screen().contains("\"class\":\"Level_Screen\""), "play on the home screen opens patient selection");
        check(HostRecord.count("showInterstitialAd") == 1, "patient selection asks for a full-screen advertisement");
        check(HostRecord.count("mainScreenFalse") == 1, "patient selection tells the host home is not showing");
        onOtherThread(() -> NativeBridge.nativeMessage("{\"calling_method_name\": \"ChangeLabelSelector\"}"));
        render.frames(2);
        check(screen().contains("\"class\":\"HelloWorld\""), "the host message ChangeLabelSelector leads home");
        onOtherThread(() -> NativeBridge.nativeMessage("{not json"));
        onOtherThread(() -> NativeBridge.nativeMessage(null));
        onOtherThread(() -> NativeBridge.ScaleMyView(null));
        onOtherThread(() -> NativeBridge.nativeMessage("{\"calling_method_name\": \"ChangeLabelSelector\"}"));
        render.frames(3);
        check(screen().contains("\"class\":\"HelloWorld\""), "bad and stale messages change nothing");
        check(sceneOf(screen()).contains("\"scale\":[1,1]"), "a ScaleMyView without a text squeezes nothing");

        // ---- several fingers at once ----
        render.queueEvent(() -> GameRenderer.nativeTouchesBegin(3, 10, 10));
        render.queueEvent(() -> GameRenderer.nativeTouchesMove(new int[] {3, 4}, new float[] {20, 30}, new float[] {20, 30}));
        render.queueEvent(() -> GameRenderer.nativeTouchesCancel(new int[] {3}, new float[] {20}, new float[] {20}));
        render.queueEvent(() -> GameRenderer.nativeTouchesMove(new int[] {1}, new float[0], new float[0]));
        render.frames(2);
        check(screen().contains("\"class\":\"HelloWorld\""), "touch arrays, also short ones, are taken safely");
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok: " + what);
        } else {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    private static String screen() {
        return render.call(GameRenderer::nativeScreenState);
    }

    private static String sceneOf(String state) {
        int at = state.indexOf("\"scene\":");
        return at < 0 ? "" : state.substring(at);
    }

    /** The JSON object of one node field, e.g. its scale as it animates. */
    private static String fieldOf(String state, String field) {
        Matcher m = Pattern.compile("\"" + field + "\":(\\{[^}]*\\})").matcher(state);
        return m.find() ? m.group(1) : "";
    }

    private static void onOtherThread(Runnable r) throws InterruptedException {
        Thread t = new Thread(r, "host callbacks");
        t.start();
        t.join();
    }

    /** A tap at a design point: down, a frame, up, a frame. */
    private static void tap(float x, float y) {
        float px = x * W / 1024f, py = (768f - y) * H / 768f;
        render.queueEvent(() -> GameRenderer.nativeTouchesBegin(0, px, py));
        render.frames(1);
        render.queueEvent(() -> GameRenderer.nativeTouchesEnd(0, px, py));
        render.frames(1);
    }
}
