package com.tessurik.plovendraskium;

import java.io.File;
import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;

/**
 * The activity's services the library calls: the full-screen advertisement, the
 * more-apps page, the native message box, and where the library may write files.
 */
public final class GameActivity {
    private static volatile String writablePath;
    /** The temporary folder the host made for itself (never one it was given). */
    private static File ownFolder;

    private GameActivity() {}

    public static void showInterstitialAd() {
        HostRecord.record("showInterstitialAd", "a full-screen advertisement would show");
    }

    public static void openMoreApps() {
        HostRecord.record("openMoreApps", "a grown-up question first (the sum of two numbers), then the more-apps page would open");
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

    /**
     * Removes the temporary folder the host made for itself, with everything the
     * library wrote there; a folder it was given stays. Symbolic links inside are
     * removed, never followed. Call it once the library has shut down.
     */
    static void removeOwnFolder() {
        File dir;
        synchronized (GameActivity.class) {
            dir = ownFolder;
            ownFolder = null;
        }
        if (dir == null) return;
        try {
            Files.walkFileTree(dir.toPath(), new SimpleFileVisitor<Path>() {
                @Override
                public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                    Files.delete(file);
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult postVisitDirectory(Path d, IOException e) throws IOException {
                    if (e != null) throw e;
                    Files.delete(d);
                    return FileVisitResult.CONTINUE;
                }
            });
        } catch (IOException e) {
            System.err.println("host: the temporary folder " + dir + " could not be removed: " + e);
        }
    }

    private static String chooseWritablePath() {
        String env = System.getenv("SPROUT_WRITABLE_DIR");
        try {
            File dir;
            if (env != null && !env.isEmpty()) {
                dir = new File(env);
            } else {
                dir = Files.createTempDirectory("dentist-host").toFile();
                // Gone at exit however the program ends; the host removes it
                // sooner once the library has shut down.
                synchronized (GameActivity.class) {
                    ownFolder = dir;
                }
                Runtime.getRuntime().addShutdownHook(new Thread(GameActivity::removeOwnFolder, "temp-folder-cleanup"));
            }
            dir.mkdirs();
            return dir.getAbsolutePath() + "/";
        } catch (IOException e) {
            return System.getProperty("java.io.tmpdir") + "/";
        }
    }
}
