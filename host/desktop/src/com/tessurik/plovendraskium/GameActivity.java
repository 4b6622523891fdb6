package com.tessurik.plovendraskium;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;

/**
 * The activity's services the library calls: the full-screen advertisement, the
 * more-apps page, the native message box, and where the library may write files.
 */
public final class GameActivity {
    private static volatile String writablePath;

    private GameActivity() {}

    public static void showInterstitialAd() {
        HostRecord.record("showInterstitialAd", "a full-screen advertisement would show");
    }

    public static void openMoreApps() {
        HostRecord.record("openMoreApps", "the more-apps page would open behind a grown-up check");
    }

    public static void showMessageBox(String title, String text) {
        HostRecord.record("showMessageBox " + title + " | " + text, "a dialog with an OK button");
    }

    /**
     * The fit the library is asked for at launch: the system property dentist.fit
     * ("show-all" or "exact"); without it the library keeps its default, exact fit.
     */
    public static String getScreenFit() {
        return System.getProperty("dentist.fit", "");
    }

    /** The library's writable directory, ending with '/'. */
    public static String getWritablePath() {
        String p = writablePath;
        if (p == null) {
            p = chooseWritablePath();
            writablePath = p;
        }
        return p;
    }

    /** Chooses the writable directory (before the library starts). */
    public static void setWritablePath(String dir) {
        writablePath = dir.endsWith("/") ? dir : dir + "/";
        new File(writablePath).mkdirs();
    }

    private static String chooseWritablePath() {
        String env = System.getenv("SPROUT_WRITABLE_DIR");
        try {
            File dir = env != null && !env.isEmpty() ? new File(env)
                                                     : Files.createTempDirectory("dentist-host").toFile();
            dir.mkdirs();
            return dir.getAbsolutePath() + "/";
        } catch (IOException e) {
            return System.getProperty("java.io.tmpdir") + "/";
        }
    }
}
