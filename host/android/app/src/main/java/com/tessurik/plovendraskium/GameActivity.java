package com.tessurik.plovendraskium;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import java.lang.ref.WeakReference;

/**
 * The activity's services the library calls (static, on the GL thread): the
 * full-screen advertisement, the more-apps page behind a grown-up check, the
 * native message box, and where the library's files live.
 */
public final class GameActivity {
    private static volatile WeakReference<plovendraskium> current = new WeakReference<>(null);
    private static volatile String writablePath;
    private static volatile String resourcePath;

    private GameActivity() {}

    static void attach(plovendraskium a) {
        current = new WeakReference<>(a);
        writablePath = a.getFilesDir().getAbsolutePath() + "/";
        resourcePath = AssetUnpacker.unpack(a);
    }

    static void detach(plovendraskium a) {
        if (current.get() == a) current = new WeakReference<>(null);
    }

    static plovendraskium activity() {
        return current.get();
    }

    public static void showInterstitialAd() {
        Ads.adapter().showInterstitial(activity());
    }

    /** The store page of the studio's other games, after a grown-up answered the question. */
    public static void openMoreApps() {
        final Activity a = activity();
        if (a == null) return;
        a.runOnUiThread(() -> ParentalGate.ask(a, () -> {
            Intent store = new Intent(Intent.ACTION_VIEW, Uri.parse("market://search?q=pub:Tessurik"));
            try {
                a.startActivity(store);
            } catch (ActivityNotFoundException e) {
                android.util.Log.i("dentist", "no store app to show the other games");
            }
        }));
    }

    public static void showMessageBox(String title, String text) {
        final Activity a = activity();
        if (a == null) return;
        a.runOnUiThread(() -> new AlertDialog.Builder(a)
                .setTitle(title)
                .setMessage(text)
                .setPositiveButton(R.string.ok, null)
                .show());
    }

    public static String getWritablePath() {
        return writablePath;
    }

    /**
     * How the library fits its 1024 x 768 design space to the screen: "show-all" keeps
     * its proportions on every phone shape, with side art beside it (the library's own
     * default, "exact", stretches it).
     */
    public static String getScreenFit() {
        return "show-all";
    }

    /** The folder the game's pictures, sounds and particle files were unpacked to. */
    public static String getResourcePath() {
        return resourcePath;
    }
}
