package com.tessurik.plovendraskium;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The library reads its assets by file name from a folder; the package keeps
 * them in its assets. They are copied out once per app version, into a fresh
 * folder that replaces the old one only when complete.
 */
final class AssetUnpacker {
    private AssetUnpacker() {}

    static String unpack(Context c) {
        File root = new File(c.getFilesDir(), "Resources");
        File stamp = new File(root, ".version");
        String version = version(c);
        if (stamp.isFile() && version.equals(read(stamp))) return root.getAbsolutePath() + "/";
        File fresh = new File(c.getFilesDir(), "Resources.new");
        delete(fresh);
        try {
            fresh.mkdirs();
            AssetManager assets = c.getAssets();
            copyFolder(assets, "", fresh);
            // The sharp pictures dense screens load, under the same names.
            File sharp = new File(fresh, SHARP_FOLDER);
            sharp.mkdirs();
            copyFolder(assets, SHARP_FOLDER, sharp);
            try (OutputStream out = new FileOutputStream(new File(fresh, ".version"))) {
                out.write(version.getBytes("UTF-8"));
            }
            delete(root);
            if (!fresh.renameTo(root)) throw new IOException("cannot move the unpacked assets in place");
        } catch (IOException e) {
            Log.e("dentist", "assets not unpacked: " + e.getMessage());
        }
        return root.getAbsolutePath() + "/";
    }

    private static final String SHARP_FOLDER = "2x";

    /** Copies the files (names with a dot) of one asset folder; folders are left to the caller. */
    private static void copyFolder(AssetManager assets, String folder, File into) throws IOException {
        String[] names = assets.list(folder);
        if (names == null) return;
        for (String name : names) {
            if (!name.contains(".")) continue;  // folders (the system's, the sharp set)
            String path = folder.isEmpty() ? name : folder + "/" + name;
            try (InputStream in = assets.open(path);
                 OutputStream out = new FileOutputStream(new File(into, name))) {
                byte[] buf = new byte[65536];
                int n;
                while ((n = in.read(buf)) > 0) out.write(buf, 0, n);
            }
        }
    }

    private static String version(Context c) {
        try {
            PackageInfo p = c.getPackageManager().getPackageInfo(c.getPackageName(), 0);
            return p.versionName + "/" + p.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return "unknown";
        }
    }

    private static String read(File f) {
        try (InputStream in = new java.io.FileInputStream(f)) {
            byte[] b = new byte[256];
            int n = in.read(b);
            return n > 0 ? new String(b, 0, n, "UTF-8") : "";
        } catch (IOException e) {
            return "";
        }
    }

    private static void delete(File f) {
        File[] kids = f.listFiles();
        if (kids != null) for (File k : kids) delete(k);
        f.delete();
    }
}
